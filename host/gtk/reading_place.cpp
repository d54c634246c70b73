#include "host/gtk/reading_place.h"

#include <string>
#include <string_view>

#include "host/gtk/gradual_showing.h"
#include "host/gtk/host.h"

namespace tavrok {

namespace {

// The place of a loaded document; the one noted before stays while a new document is still
// loading (its place is not the reader's yet), and none is kept without a frame. The scripts run
// in the web process in the order they are sent, so the note is taken before the reload's new
// state replaces the frame.
constexpr std::string_view NOTE_PLACE = R"JS((() => {
  const frame = document.querySelector("iframe.viewer");
  const doc = frame?.contentDocument;
  if (!frame) globalThis.keptPlace = null;
  else if (doc && doc.URL === "about:srcdoc" && doc.readyState === "complete")
    globalThis.keptPlace = [frame.contentWindow.scrollX, frame.contentWindow.scrollY];
})();)JS";

// A big page is shown a part at a time; the place needs all of it.
std::string restore_place_script() {
    return std::string(R"JS(
const place = globalThis.keptPlace;
const frame = document.querySelector("iframe.viewer");
if (!place || !frame) return;
const doc = frame.contentDocument;
if (!doc || doc.URL !== "about:srcdoc" || doc.readyState !== "complete") {
  await new Promise((resolve) => frame.addEventListener("load", resolve, { once: true }));
}
const page = frame.contentDocument;
)JS") + std::string(SHOW_WHOLE_PAGE_JS) +
           R"JS(
frame.contentWindow.scrollTo(place[0], place[1]);
)JS";
}

void run_script(Host& host, std::string_view script) {
    webkit_web_view_evaluate_javascript(host.view, script.data(),
                                        static_cast<gssize>(script.size()), HOST_SCRIPT_WORLD,
                                        nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

void reload_keeping_place(Host& host) {
    if (!host.viewer) return;
    run_script(host, NOTE_PLACE);
    reload_document(host.viewer, [&host] {
        const std::string script = restore_place_script();
        webkit_web_view_call_async_javascript_function(
            host.view, script.data(), static_cast<gssize>(script.size()), nullptr,
            HOST_SCRIPT_WORLD, nullptr, nullptr, nullptr, nullptr);
    });
}

}  // namespace tavrok
