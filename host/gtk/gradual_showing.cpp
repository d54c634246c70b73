#include "host/gtk/gradual_showing.h"

#include "host/gtk/host.h"
#include "host/gtk/reading_place.h"

namespace tavrok {

namespace {

// Marks the parts of the frame's page in document order: its first 16 blocks, more than a screen
// holds, as soon as the parser has them (it lets timers run between its slices, and this
// measured a quarter to a half second sooner than waiting for the load), then, once loaded, in
// each frame a part sized to be laid out in about 300 ms, so that the web process answers the
// reader between parts while the whole page comes in not much later than in one go. A part
// marked already by another of the host's scripts is passed over. Ends when the frame holds
// another page.
constexpr std::string_view MARK_PARTS = R"JS(
const frame = document.querySelector("iframe.viewer");
if (!frame) return false;
const PARTS = ":is(.mvd-wrap, .mvd-section) > *";
const loaded = (page) => page?.URL === "about:srcdoc" && page.readyState === "complete";
while (frame.isConnected && !loaded(frame.contentDocument)) {
  const early = frame.contentDocument;
  if (early?.URL === "about:srcdoc") {
    for (const part of [...early.querySelectorAll(PARTS)].slice(0, 16)) {
      part.setAttribute("data-tavrok-shown", "");
    }
  }
  await new Promise((resolve) => setTimeout(resolve, 16));
}
if (!frame.isConnected) return false;
const page = frame.contentDocument;
const parts = page.querySelectorAll(PARTS);
const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
let size = 16;
let at = 0;
while (at < parts.length) {
  if (!frame.isConnected || frame.contentDocument !== page) return false;
  const started = performance.now();
  for (const end = Math.min(parts.length, at + size); at < end; ++at) {
    if (!parts[at].hasAttribute("data-tavrok-shown")) parts[at].setAttribute("data-tavrok-shown", "");
  }
  await nextFrame();
  // The next part is sized to take about 300 ms by the pace of this one.
  const took = Math.max(1, performance.now() - started);
  size = Math.max(16, Math.min(size * 4, Math.round((size * 300) / took)));
}
return true;
)JS";

}  // namespace

const char* gradual_style_sheet() {
    // The blocks of the page: the children of its column and of its sections.
    return R"CSS(@media screen {
  :is(.mvd-wrap, .mvd-section) > :not([data-tavrok-shown]) { display: none !important; }
})CSS";
}

void prepare_gradual_showing(Host& host, std::size_t state_bytes) {
    const bool gradual =
        host.viewer && shows_document(*host.viewer) && state_bytes >= GRADUAL_PAGE_BYTES;
    if (gradual == static_cast<bool>(host.gradual.sheet)) return;
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(host.view);
    if (!gradual) {
        webkit_user_content_manager_remove_style_sheet(manager, host.gradual.sheet.get());
        host.gradual.sheet.reset();
        return;
    }
    host.gradual.sheet.reset(
        webkit_user_style_sheet_new(gradual_style_sheet(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                    WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr));
    webkit_user_content_manager_add_style_sheet(manager, host.gradual.sheet.get());
}

void start_gradual_showing(Host& host) {
    if (!host.gradual.sheet) return;
    // The script ends by itself when the frame is replaced.
    webkit_web_view_call_async_javascript_function(
        host.view, MARK_PARTS.data(), static_cast<gssize>(MARK_PARTS.size()), nullptr,
        HOST_SCRIPT_WORLD, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace tavrok
