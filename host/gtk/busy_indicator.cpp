#include "host/gtk/busy_indicator.h"

#include <webkit2/webkit2.h>

#include <memory>
#include <string_view>

#include "host/gtk/announcer.h"
#include "host/gtk/host.h"
#include "host/gtk/reading_place.h"

namespace tavrok {

namespace {

// Resolves once the frame's document has loaded and the frame after it has been painted: a task
// queued from an animation frame callback runs after that paint.
constexpr std::string_view FRAME_PAINTED = R"JS(
const frame = document.querySelector("iframe.viewer");
if (!frame) return false;
const doc = frame.contentDocument;
if (!doc || doc.URL !== "about:srcdoc" || doc.readyState !== "complete") {
  await new Promise((resolve) => frame.addEventListener("load", resolve, { once: true }));
}
await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
return true;
)JS";

void show_indicator(Host& host, bool shown) {
    GtkWidget* box = host.busy.box;
    if (shown == static_cast<bool>(gtk_widget_get_visible(box))) return;
    GtkWidget* spinner = GTK_WIDGET(g_object_get_data(G_OBJECT(box), "spinner"));
    if (shown) {
        gtk_widget_show(box);
        gtk_spinner_start(GTK_SPINNER(spinner));
        // The box's own role is not spoken when it appears; the end is, as the shown document.
        // Once the document has been announced and only its painting is awaited, saying that it
        // is being opened would come after it and contradict it.
        if (!host.busy.painting) announce(host, BUSY_TEXT);
    } else {
        gtk_spinner_stop(GTK_SPINNER(spinner));
        gtk_widget_hide(box);
    }
}

void end_wait(Host& host) {
    if (host.busy.painting) g_cancellable_cancel(host.busy.painting.get());
    host.busy.painting.reset();
}

gboolean on_delay(gpointer data) {
    Host& host = *static_cast<Host*>(data);
    host.busy.delay.reset();
    show_indicator(host, true);
    return G_SOURCE_REMOVE;
}

struct PaintWait {
    Host& host;
    GObjectPtr<GCancellable> cancellable;
};

void on_painted(GObject* view, GAsyncResult* result, gpointer data) {
    std::unique_ptr<PaintWait> wait{static_cast<PaintWait*>(data)};
    GError* error = nullptr;
    GObjectPtr<JSCValue> value{webkit_web_view_call_async_javascript_function_finish(
        WEBKIT_WEB_VIEW(view), result, &error)};
    const GErrorPtr failure{error};
    // A cancelled wait belongs to an open that a newer one has replaced.
    if (g_cancellable_is_cancelled(wait->cancellable.get())) return;
    Host& host = wait->host;
    host.busy.painting.reset();
    host.busy.delay.reset();
    show_indicator(host, false);
}

void hide_after_paint(Host& host) {
    end_wait(host);
    host.busy.painting.reset(g_cancellable_new());
    auto* wait = new PaintWait{
        host, GObjectPtr<GCancellable>{G_CANCELLABLE(g_object_ref(host.busy.painting.get()))}};
    webkit_web_view_call_async_javascript_function(
        host.view, FRAME_PAINTED.data(), static_cast<gssize>(FRAME_PAINTED.size()), nullptr,
        HOST_SCRIPT_WORLD, nullptr, host.busy.painting.get(), on_painted, wait);
}

}  // namespace

GtkWidget* view_with_busy_indicator(Host& host) {
    GtkWidget* spinner = gtk_spinner_new();
    GtkWidget* label = gtk_label_new(BUSY_TEXT);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    gtk_container_set_border_width(GTK_CONTAINER(box), 18);
    gtk_container_add(GTK_CONTAINER(box), spinner);
    gtk_container_add(GTK_CONTAINER(box), label);
    gtk_style_context_add_class(gtk_widget_get_style_context(box), "osd");
    gtk_widget_set_halign(box, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(box, GTK_ALIGN_CENTER);
    // Shown only while an open is under way, not with the rest of the window.
    gtk_widget_show(spinner);
    gtk_widget_show(label);
    gtk_widget_set_no_show_all(box, TRUE);
    g_object_set_data(G_OBJECT(box), "spinner", spinner);
    // A screen reader announces a message bar of the window as it appears.
    AtkObject* accessible = gtk_widget_get_accessible(box);
    atk_object_set_role(accessible, ATK_ROLE_INFO_BAR);
    atk_object_set_name(accessible, BUSY_TEXT);
    host.busy.box = box;

    GtkWidget* overlay = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(overlay), GTK_WIDGET(host.view));
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), box);
    // The page under it stays usable: clicks go through to the web view.
    gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay), box, TRUE);
    return overlay;
}

void set_opening(Host& host, bool opening) {
    end_wait(host);
    if (opening) {
        if (!host.busy.delay && !busy_indicator_shown(host)) {
            host.busy.delay = start_timer(BUSY_DELAY_MS, on_delay, &host);
        }
        return;
    }
    // A document is not there before the frame has painted it; until then the delay runs on.
    if (host.viewer && shows_document(*host.viewer)) {
        hide_after_paint(host);
    } else {
        host.busy.delay.reset();
        show_indicator(host, false);
    }
}

bool busy_indicator_shown(const Host& host) {
    return gtk_widget_get_visible(host.busy.box);
}

}  // namespace tavrok
