#include "host/gtk/keyboard_focus.h"

#include <string_view>

#include "host/core/glib_owned.h"
#include "host/gtk/find_bar.h"
#include "host/gtk/host.h"
#include "host/gtk/user_script.h"

namespace tavrok {

namespace {

// Scripts of their own world, out of reach of the page's script.
constexpr const char* FOCUS_WORLD = "tavrok-focus";

// The frame is there at once, its document a little later. While the document has the
// keyboard, its root carries the attribute data-tavrok-keyboard, which KEYBOARD_RING draws.
constexpr std::string_view FOCUS_SHOWN = R"JS((() => {
  const frame = document.querySelector("iframe.viewer");
  if (!frame) {
    document.querySelector(".toolbar button")?.focus();
    return;
  }
  const watch = () => {
    const root = frame.contentDocument.documentElement;
    frame.contentWindow.addEventListener("focus", () => root.setAttribute("data-tavrok-keyboard", ""));
    frame.contentWindow.addEventListener("blur", () => root.removeAttribute("data-tavrok-keyboard"));
    if (frame.contentDocument.hasFocus()) root.setAttribute("data-tavrok-keyboard", "");
  };
  const loaded = () =>
    frame.contentDocument?.URL === "about:srcdoc" && frame.contentDocument.readyState === "complete";
  if (loaded()) {
    watch();
  } else {
    frame.addEventListener("load", watch, { once: true });
  }
  frame.focus();
})();)JS";

// A ring along the frame's edges, fixed while the document scrolls, in the shell's focus colours:
// #0b5cab is 6.3:1 against the light page, #2f6fd0 3.8:1 against the dark one. Never printed.
constexpr const char* KEYBOARD_RING = R"CSS(@media screen {
  :root[data-tavrok-keyboard]::after {
    content: "";
    position: fixed;
    inset: 0;
    border: 3px solid #0b5cab;
    pointer-events: none;
    z-index: 2147483647;
  }
}
@media screen and (prefers-color-scheme: dark) {
  :root[data-tavrok-keyboard]::after {
    border-color: #2f6fd0;
  }
})CSS";

// Tab from the last button gives the keyboard to the frame, as an opened document has it: left
// to the web view, it would go to the frame's document without a word to a screen reader.
// The frame's ring follows the keyboard as the shell moves it: the frame's window is not told
// when the frame takes it from the shell or gives it back.
constexpr const char* TAB_INTO_FRAME = R"JS(document.addEventListener("keydown", (event) => {
  if (event.key !== "Tab" || event.shiftKey || event.altKey || event.ctrlKey || event.metaKey) return;
  const frame = document.querySelector("iframe.viewer");
  const buttons = document.querySelectorAll(".toolbar button");
  if (!frame || document.activeElement !== buttons[buttons.length - 1]) return;
  event.preventDefault();
  frame.focus();
}, true);
document.addEventListener("focusin", (event) => {
  const frame = document.querySelector("iframe.viewer");
  frame?.contentDocument?.documentElement?.toggleAttribute("data-tavrok-keyboard", event.target === frame);
});)JS";

// The ring shows only while the web view itself has the keyboard, not while the search bar has.
constexpr std::string_view RING_SHOWN = R"JS((() => {
  const frame = document.querySelector("iframe.viewer");
  frame?.contentDocument?.documentElement?.toggleAttribute("data-tavrok-keyboard", document.activeElement === frame);
})();)JS";
constexpr std::string_view RING_HIDDEN = R"JS(document.querySelector("iframe.viewer")
  ?.contentDocument?.documentElement?.removeAttribute("data-tavrok-keyboard");)JS";

constexpr std::string_view FOCUS_FIRST =
    R"JS(document.querySelector(".toolbar button")?.focus();)JS";

constexpr std::string_view FOCUS_LAST = R"JS((() => {
  const controls = document.querySelectorAll(".toolbar button, iframe.viewer");
  controls[controls.length - 1]?.focus();
})();)JS";

void run_in_page(Host& host, std::string_view script) {
    webkit_web_view_evaluate_javascript(host.view, script.data(),
                                        static_cast<gssize>(script.size()), FOCUS_WORLD, nullptr,
                                        nullptr, nullptr, nullptr);
}

struct PendingFocus {
    Host& host;
    std::string_view script;
};

// The page's control takes the keyboard after the view: the view's own change of focus reaches
// a screen reader from an idle callback, and must not come after the control's.
void focus_in_page(Host& host, std::string_view script) {
    GtkWidget* view = GTK_WIDGET(host.view);
    if (!gtk_widget_has_focus(view)) gtk_widget_grab_focus(view);
    g_idle_add_full(
        G_PRIORITY_LOW,
        [](gpointer data) -> gboolean {
            const auto& pending = *static_cast<PendingFocus*>(data);
            run_in_page(pending.host, pending.script);
            return G_SOURCE_REMOVE;
        },
        new PendingFocus{host, script},
        [](gpointer data) { delete static_cast<PendingFocus*>(data); });
}

gboolean on_view_focus_change(GtkWidget*, GdkEventFocus* event, gpointer data) {
    run_in_page(*static_cast<Host*>(data), event->in ? RING_SHOWN : RING_HIDDEN);
    return FALSE;
}

// The window moves the keyboard from widget to widget, and the web view alone would be a stop
// with nothing focused in it: Tab and Shift+Tab enter the page at its first or last control.
// Leaving the page, they go on to the search bar when it is open, and round the page otherwise.
gboolean on_view_focus(GtkWidget* view, GtkDirectionType direction, gpointer data) {
    Host& host = *static_cast<Host*>(data);
    if (gtk_widget_has_focus(view) && find_bar_open(host)) return FALSE;
    const bool back =
        direction == GTK_DIR_TAB_BACKWARD || direction == GTK_DIR_UP || direction == GTK_DIR_LEFT;
    focus_in_page(host, back ? FOCUS_LAST : FOCUS_FIRST);
    return TRUE;
}

}  // namespace

void install_keyboard_focus(Host& host) {
    Owned<WebKitUserStyleSheet, webkit_user_style_sheet_unref> ring{
        webkit_user_style_sheet_new(KEYBOARD_RING, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                    WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr)};
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(host.view);
    webkit_user_content_manager_add_style_sheet(content, ring.get());
    add_shell_script(content, TAB_INTO_FRAME, FOCUS_WORLD);
    g_signal_connect(host.view, "focus", G_CALLBACK(on_view_focus), &host);
    g_signal_connect(host.view, "focus-in-event", G_CALLBACK(on_view_focus_change), &host);
    g_signal_connect(host.view, "focus-out-event", G_CALLBACK(on_view_focus_change), &host);
    gtk_widget_grab_focus(GTK_WIDGET(host.view));
}

void focus_shown_state(Host& host) {
    focus_in_page(host, FOCUS_SHOWN);
}

}  // namespace tavrok
