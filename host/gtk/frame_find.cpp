/*
 * Searches the framed document for the host. install_frame_find adds a script that defines
 * tavrokFind in the shell page's "tavrok-find" world, and a style sheet that draws its highlights
 * in every frame. frame_find_search, frame_find_step and frame_find_finish each call one script
 * function through call. on_result turns the returned object into a FrameFindResult, or nullopt
 * when the script gave no object. The script keeps the last search in `found`, holding the frame's
 * window, the text, the match ranges and the current index. A step therefore works only on the
 * frame searched, and a new search or finish first clears the old highlights.
 */
#include "host/gtk/frame_find.h"

#include <memory>

#include "host/core/glib_owned.h"
#include "host/gtk/gradual_showing.h"
#include "host/gtk/user_script.h"

namespace tavrok {

namespace {

// Must match the world install_frame_find adds FIND_SCRIPT to, because every call looks up
// tavrokFind in it.
constexpr const char* FIND_WORLD = "tavrok-find";

// The search, defined once per load of the shell page in the find world. The document's text is
// read from its visible text nodes as one text, with a line break between blocks, and compared
// in any case, with the dotted and the dotless i alike; folding keeps every position, so a match
// maps back to the nodes it covers.
constexpr const char* FIND_SCRIPT = R"JS((() => {
  const MATCH = "tavrok-find-match";
  const CURRENT = "tavrok-find-current";
  // Elements whose text runs on with the text around them.
  const INLINE = new Set(["A", "ABBR", "B", "BDI", "BDO", "CITE", "CODE", "DATA", "DEL", "DFN",
    "EM", "I", "INS", "KBD", "MARK", "Q", "S", "SAMP", "SMALL", "SPAN", "STRONG", "SUB", "SUP",
    "TIME", "U", "VAR"]);
  let found = null;

  const frameWindow = () => document.querySelector("iframe.viewer")?.contentWindow ?? null;

  function fold(text) {
    const dotless = text.replace(/\u0130/g, "I");
    let lower = dotless.toLowerCase();
    if (lower.length !== text.length) {
      // A letter whose lower case is longer or shorter is compared as it is written.
      lower = "";
      for (const point of dotless) {
        const folded = point.toLowerCase();
        lower += folded.length === point.length ? folded : point;
      }
    }
    return lower.replace(/\u0131/g, "i").replace(/\s/g, " ");
  }

  function collect(doc) {
    const nodes = [];
    const starts = [];
    const shown = new Map();
    let text = "";
    let lastBlock = null;
    const walker = doc.createTreeWalker(doc.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const parent = node.parentElement;
      if (!parent) continue;
      if (!shown.has(parent)) {
        shown.set(parent, parent.checkVisibility({ visibilityProperty: true, checkVisibilityCSS: true }));
      }
      if (!shown.get(parent)) continue;
      let block = parent;
      while (INLINE.has(block.tagName) && block.parentElement) block = block.parentElement;
      if (lastBlock !== null && block !== lastBlock) text += "\n";
      lastBlock = block;
      nodes.push(node);
      starts.push(text.length);
      text += node.data;
    }
    return { nodes, starts, text };
  }

  // The node and offset of position `at`; an end position belongs to the node it ends.
  function locate(nodes, starts, at, isEnd) {
    let low = 0;
    let high = starts.length - 1;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (starts[middle] < at || (!isEnd && starts[middle] === at)) low = middle;
      else high = middle - 1;
    }
    return [nodes[low], at - starts[low]];
  }

  function clear() {
    try {
      found?.window.CSS.highlights.delete(MATCH);
      found?.window.CSS.highlights.delete(CURRENT);
    } catch {
      // the document is gone, and its highlights with it
    }
    found = null;
  }

  function show(index) {
    const { window: view, ranges } = found;
    found.current = index;
    const range = ranges[index];
    view.CSS.highlights.set(CURRENT, new view.Highlight(range));
    const selection = view.getSelection();
    selection.removeAllRanges();
    selection.addRange(range.cloneRange());
    const box = range.getBoundingClientRect();
    if (box.top < 0 || box.bottom > view.innerHeight) view.scrollBy(0, box.top - view.innerHeight / 3);
    if (box.left < 0 || box.right > view.innerWidth) view.scrollBy(box.left - view.innerWidth / 3, 0);
  }

  function search(text, limit) {
    clear();
    const view = frameWindow();
    const doc = view?.document;
    if (!doc?.body || text === "") return null;
    const query = fold(text);
    const { nodes, starts, text: all } = collect(doc);
    const haystack = fold(all);
    const ranges = [];
    for (let at = haystack.indexOf(query); at >= 0 && ranges.length <= limit;
         at = haystack.indexOf(query, at + query.length)) {
      const range = doc.createRange();
      range.setStart(...locate(nodes, starts, at, false));
      range.setEnd(...locate(nodes, starts, at + query.length, true));
      ranges.push(range);
    }
    found = { window: view, text, ranges, current: -1 };
    if (ranges.length === 0) return { text, count: 0, current: 0 };
    view.CSS.highlights.set(MATCH, new view.Highlight(...ranges));
    const below = ranges.findIndex((range) => range.getBoundingClientRect().bottom >= 0);
    show(below < 0 ? 0 : below);
    return { text, count: ranges.length, current: found.current + 1 };
  }

  function step(forward) {
    if (!found || found.window !== frameWindow() || found.ranges.length === 0) return null;
    const count = found.ranges.length;
    show((found.current + (forward ? 1 : count - 1)) % count);
    return { text: found.text, count, current: found.current + 1 };
  }

  globalThis.tavrokFind = { search, step, finish: clear };
})();
)JS";

// Every match in the yellow of the web view's own find; the current one, which is also selected,
// in the selection's colours (white on #c64600), so that it stands out whether the frame has the
// keyboard or not.
constexpr const char* HIGHLIGHT_STYLE =
    "::highlight(tavrok-find-match) { background-color: #ffff00; color: #1a1d23; }\n"
    "::highlight(tavrok-find-current) { background-color: #c64600; color: #ffffff; }\n";

// A count the script gave; anything but a number in range reads as 0.
unsigned whole_number(JSCValue* object, const char* name) {
    // A missing property comes back as undefined, which is no number and so reads as 0.
    GObjectPtr<JSCValue> member{jsc_value_object_get_property(object, name)};
    if (!jsc_value_is_number(member.get())) return 0;
    const double number = jsc_value_to_double(member.get());
    // NaN fails both comparisons and gives 0. A count of 2.7 gives 2.
    return number >= 1 && number < 4294967296.0 ? static_cast<unsigned>(number) : 0;
}

void on_result(GObject* view, GAsyncResult* result, gpointer data) {
    // Takes back the callback made in call, so it is freed whatever the outcome.
    std::unique_ptr<FrameFindDone> done{static_cast<FrameFindDone*>(data)};
    GError* raw = nullptr;
    GObjectPtr<JSCValue> value{
        webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &raw)};
    GErrorPtr error{raw};
    // A script error, or null from the script (an empty text, no framed body, or a step with no
    // search), gives nullopt.
    if (!value || !jsc_value_is_object(value.get())) {
        (*done)(std::nullopt);
        return;
    }
    // A text that cannot be converted to a string reads as empty, so callers comparing it with
    // their own text see a stale answer.
    GObjectPtr<JSCValue> text{jsc_value_object_get_property(value.get(), "text")};
    GCharPtr searched{jsc_value_to_string(text.get())};
    (*done)(FrameFindResult{.text = searched ? searched.get() : "",
                            .count = whole_number(value.get(), "count"),
                            .current = whole_number(value.get(), "current")});
}

// Length -1 means body is NUL-terminated. The heap copy of done lives until on_result runs.
void call(WebKitWebView* view, const char* body, GVariant* arguments, FrameFindDone done) {
    webkit_web_view_call_async_javascript_function(view, body, -1, arguments, FIND_WORLD, nullptr,
                                                   nullptr, on_result,
                                                   new FrameFindDone(std::move(done)));
}

}  // namespace

// Every page load of the shell gets FIND_SCRIPT, and every frame gets the highlight colours.
void install_frame_find(WebKitUserContentManager* manager) {
    add_shell_script(manager, FIND_SCRIPT, FIND_WORLD);
    // The framed document is where the highlights are drawn.
    Owned<WebKitUserStyleSheet, webkit_user_style_sheet_unref> sheet{
        webkit_user_style_sheet_new(HIGHLIGHT_STYLE, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                    WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr)};
    // The manager keeps the sheet. Owned drops this function's reference on return.
    webkit_user_content_manager_add_style_sheet(manager, sheet.get());
}

void frame_find_search(WebKitWebView* view, const std::string& text, unsigned limit,
                       FrameFindDone done) {
    // The a{sv} dictionary becomes the function body's variables text and limit.
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&builder, "{sv}", "text", g_variant_new_string(text.c_str()));
    // The script stops once it holds limit + 1 ranges. With limit 3 it still gathers a fourth
    // match, so a count above limit shows there are more.
    g_variant_builder_add(&builder, "{sv}", "limit", g_variant_new_uint32(limit));
    // g_variant_builder_end returns a floating reference. Sinking it lets GVariantPtr own it.
    GVariantPtr arguments{g_variant_ref_sink(g_variant_builder_end(&builder))};
    // A big page is shown a part at a time; a search covers all of it.
    const std::string body =
        std::string(
            "const page = document.querySelector(\"iframe.viewer\")?.contentDocument;\n"
            "if (page) {") +
        std::string(SHOW_WHOLE_PAGE_JS) + "}\nreturn tavrokFind.search(text, limit);";
    // The body defines page for the inserted SHOW_WHOLE_PAGE_JS, which is skipped when the frame
    // has no document.
    call(view, body.c_str(), arguments.get(), std::move(done));
}

// Steps wrap around. With 5 matches, forward from index 4 gives index 0 (reported as current 1),
// and backward from index 0 gives (0 + 4) % 5 = 4 (reported as 5).
void frame_find_step(WebKitWebView* view, bool forward, FrameFindDone done) {
    call(view, forward ? "return tavrokFind.step(true);" : "return tavrokFind.step(false);",
         nullptr, std::move(done));
}

// Clears both highlights and forgets the search. The answer is ignored.
void frame_find_finish(WebKitWebView* view) {
    call(view, "tavrokFind.finish();", nullptr, [](std::optional<FrameFindResult>) {});
}

}  // namespace tavrok
