/*
 * Finds the place of the current find match. It runs a script in the shell page that reads the
 * framed viewer document's text from its start up to the selection and counts the matches of the
 * sought text there. on_placed turns the number the script returns into an unsigned and gives it
 * to the caller's callback, with 0 meaning no place.
 */
#include "host/gtk/find_position.h"

#include <cmath>
#include <memory>

#include "format/json_write.h"
#include "format/owned.h"
#include "host/gtk/host.h"

namespace tavrok {

namespace {

// The same script world name frame_find.cpp uses, kept apart from the page's own scripts.
constexpr const char* FIND_WORLD = "tavrok-find";

// Counts the matches that end before the selection starts, as the find controller steps: one
// after the other, without overlap.
std::string place_script(const std::string& sought) {
    // The sought text is appended as a JSON string literal, the argument of the arrow function
    // called at once, so its quotes stay inside the literal. Example: in "cat cat cat" with the
    // third "cat" selected, the text before is "cat cat ", with two matches, so the place is 3.
    return R"JS(((sought) => {
  const frame = document.querySelector("iframe.viewer");
  const selection = frame?.contentWindow?.getSelection();
  const body = frame?.contentDocument?.body;
  if (!body || !selection || selection.rangeCount === 0 || selection.isCollapsed) return 0;
  const selected = selection.getRangeAt(0);
  if (!body.contains(selected.startContainer)) return 0;
  const before = frame.contentDocument.createRange();
  before.setStart(body, 0);
  before.setEnd(selected.startContainer, selected.startOffset);
  const text = before.toString().toLowerCase();
  const needle = sought.toLowerCase();
  let place = 1;
  for (let at = text.indexOf(needle); at >= 0; at = text.indexOf(needle, at + needle.length)) {
    place += 1;
  }
  return place;
})()JS" + json_string(sought) +
           ")";
}

// Takes back the callback allocated in locate_current_match, so it is freed on every path.
void on_placed(GObject* view, GAsyncResult* result, gpointer data) {
    std::unique_ptr<std::function<void(unsigned)>> done{
        static_cast<std::function<void(unsigned)>*>(data)};
    GObjectPtr<JSCValue> value{
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr)};
    unsigned place = 0;
    if (value && jsc_value_is_number(value.get())) {
        const double number = jsc_value_to_double(value.get());
        // A missing, non-number, non-finite, below-1 or too-large value reads as 0. A fraction is
        // truncated: 2.9 gives 2.
        if (std::isfinite(number) && number >= 1 && number < 4294967296.0) {
            place = static_cast<unsigned>(number);
        }
    }
    (*done)(place);
}

}  // namespace

void locate_current_match(Host& host, const std::string& sought,
                          std::function<void(unsigned)> done) {
    const std::string script = place_script(sought);
    // Script errors are not collected. on_placed reports them as place 0.
    webkit_web_view_evaluate_javascript(
        host.view, script.c_str(), static_cast<gssize>(script.size()), FIND_WORLD, nullptr, nullptr,
        on_placed, new std::function<void(unsigned)>(std::move(done)));
}

}  // namespace tavrok
