#include "host/gtk/reading/busy_indicator.h"

#include <webkit2/webkit2.h>

#include <memory>
#include <string_view>

#include "host/gtk/page/user_script.h"
#include "host/gtk/reading/announcer.h"
#include "host_scripts.h"

namespace tavrok {

namespace {

void show_indicator(BusyIndicator& busy, bool shown) {
    GtkWidget* box = busy.box;
    if (shown == static_cast<bool>(gtk_widget_get_visible(box))) return;
    GtkWidget* spinner = GTK_WIDGET(g_object_get_data(G_OBJECT(box), "spinner"));
    if (shown) {
        gtk_widget_show(box);
        gtk_spinner_start(GTK_SPINNER(spinner));
        // The box's own role is not spoken when it appears; the end is, as the shown document.
        // Once the document has been announced and only its painting is awaited, saying that it
        // is being opened would come after it and contradict it.
        if (!busy.painting) announce(busy.window, BUSY_TEXT);
    } else {
        gtk_spinner_stop(GTK_SPINNER(spinner));
        gtk_widget_hide(box);
    }
}

void end_wait(BusyIndicator& busy) {
    if (busy.painting) g_cancellable_cancel(busy.painting.get());
    busy.painting.reset();
}

gboolean on_delay(gpointer data) {
    BusyIndicator& busy = *static_cast<BusyIndicator*>(data);
    busy.delay.reset();
    show_indicator(busy, true);
    return G_SOURCE_REMOVE;
}

struct PaintWait {
    BusyIndicator& busy;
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
    BusyIndicator& busy = wait->busy;
    busy.painting.reset();
    busy.delay.reset();
    show_indicator(busy, false);
}

void hide_after_paint(BusyIndicator& busy) {
    end_wait(busy);
    busy.painting.reset(g_cancellable_new());
    auto* wait = new PaintWait{
        busy, GObjectPtr<GCancellable>{G_CANCELLABLE(g_object_ref(busy.painting.get()))}};
    webkit_web_view_call_async_javascript_function(
        busy.view, FRAME_PAINTED_JS.data(), static_cast<gssize>(FRAME_PAINTED_JS.size()), nullptr,
        HOST_SCRIPT_WORLD, nullptr, busy.painting.get(), on_painted, wait);
}

}  // namespace

GtkWidget* view_with_busy_indicator(BusyIndicator& busy, WebKitWebView* view, GtkWidget* window) {
    busy.view = view;
    busy.window = window;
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
    busy.box = box;

    GtkWidget* overlay = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(overlay), GTK_WIDGET(busy.view));
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), box);
    // The page under it stays usable: clicks go through to the web view.
    gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay), box, TRUE);
    return overlay;
}

void set_opening(BusyIndicator& busy, bool opening, bool document_shown) {
    end_wait(busy);
    if (opening) {
        if (!busy.delay && !busy_indicator_shown(busy)) {
            busy.delay = start_timer(BUSY_DELAY_MS, on_delay, &busy);
        }
        return;
    }
    // A document is not there before the frame has painted it; until then the delay runs on.
    if (document_shown) {
        hide_after_paint(busy);
    } else {
        busy.delay.reset();
        show_indicator(busy, false);
    }
}

bool busy_indicator_shown(const BusyIndicator& busy) {
    return gtk_widget_get_visible(busy.box);
}

}  // namespace tavrok
