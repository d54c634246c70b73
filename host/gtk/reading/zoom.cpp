/*
 * Steps the view's zoom in or out, or back to the default, and holds the reading place before each
 * real change. Control with the wheel is turned into such steps. A touchpad's fractional movement
 * is added up in a per-view counter until it makes whole steps.
 */
#include "host/gtk/reading/zoom.h"

#include "host/core/zoom_level.h"
#include "host/gtk/reading/reading_place.h"

namespace tavrok {

namespace {

// Wheel movement not yet turned into a zoom step, kept with the view.
constexpr const char* WHEEL_KEY = "tavrok-zoom-wheel";

gboolean on_scroll(GtkWidget* widget, GdkEventScroll* event, gpointer) {
    // Control alone counts; Control with Shift or Alt leaves the event to other handlers.
    if ((event->state & gtk_accelerator_get_default_mod_mask()) != GDK_CONTROL_MASK) return FALSE;
    double movement = 0;
    if (event->direction == GDK_SCROLL_UP) {
        movement = -1;
    } else if (event->direction == GDK_SCROLL_DOWN) {
        movement = 1;
    } else if (event->direction == GDK_SCROLL_SMOOTH) {
        movement = event->delta_y;
    }
    // The counter exists only once zoom_with_wheel has set it on this view.
    double& pending = *static_cast<double*>(g_object_get_data(G_OBJECT(widget), WHEEL_KEY));
    // A change of direction starts afresh.
    if (movement * pending < 0) pending = 0;
    pending += movement;
    WebKitWebView* view = WEBKIT_WEB_VIEW(widget);
    // Deltas of -0.4 three times reach -1.2, zoom in once and leave -0.2; a later +0.3 then resets
    // to 0 before adding.
    for (; pending <= -1; pending += 1) zoom_view(view, ZoomStep::in);
    for (; pending >= 1; pending -= 1) zoom_view(view, ZoomStep::out);
    return TRUE;
}

}  // namespace

void zoom_view(WebKitWebView* view, ZoomStep step) {
    const double level = webkit_web_view_get_zoom_level(view);
    const double next = step == ZoomStep::in    ? zoom_in(level)
                        : step == ZoomStep::out ? zoom_out(level)
                                                : DEFAULT_ZOOM_LEVEL;
    // When the level would not change, for example at a limit, the place is not held either.
    if (next == level) return;
    // Sent before the zoom, which the web process takes after it.
    hold_reading_place(view);
    webkit_web_view_set_zoom_level(view, next);
}

void zoom_with_wheel(WebKitWebView* view) {
    g_object_set_data_full(G_OBJECT(view), WHEEL_KEY, new double(0),
                           [](gpointer data) { delete static_cast<double*>(data); });
    g_signal_connect(view, "scroll-event", G_CALLBACK(on_scroll), nullptr);
}

}  // namespace tavrok
