#include "host/gtk/shortcuts.h"

#include "host/core/zoom_level.h"
#include "host/gtk/find_bar.h"
#include "host/gtk/host.h"
#include "host/gtk/reading_place.h"

namespace tavrok {

namespace {

void set_zoom(Host& host, double level) {
    webkit_web_view_set_zoom_level(host.view, level);
}

void zoom_by(Host& host, bool in) {
    const double level = webkit_web_view_get_zoom_level(host.view);
    set_zoom(host, in ? zoom_in(level) : zoom_out(level));
}

bool entry_has_focus(const Host& host) {
    return gtk_widget_has_focus(host.find_bar.entry);
}

bool is_enter(guint key) {
    return key == GDK_KEY_Return || key == GDK_KEY_KP_Enter || key == GDK_KEY_ISO_Enter;
}

// The keys the window answers itself; any other key goes on to the focused widget. The window
// sees every key first, so the page cannot take these over.
gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer data) {
    Host& host = *static_cast<Host*>(data);
    const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
    const bool ctrl = modifiers & GDK_CONTROL_MASK;
    const bool shift = modifiers & GDK_SHIFT_MASK;
    if (modifiers & ~(GDK_CONTROL_MASK | GDK_SHIFT_MASK)) return FALSE;
    const guint key = gdk_keyval_to_lower(event->keyval);

    if (ctrl) {
        // Plus often needs Shift, so Shift does not matter for the zoom keys.
        switch (key) {
            case GDK_KEY_plus:
            case GDK_KEY_equal:
            case GDK_KEY_KP_Add:
                zoom_by(host, true);
                return TRUE;
            case GDK_KEY_minus:
            case GDK_KEY_underscore:
            case GDK_KEY_KP_Subtract:
                zoom_by(host, false);
                return TRUE;
            default:
                break;
        }
        if (shift) return FALSE;
        switch (key) {
            case GDK_KEY_0:
            case GDK_KEY_KP_0:
                set_zoom(host, DEFAULT_ZOOM_LEVEL);
                return TRUE;
            case GDK_KEY_f:
                open_find_bar(host);
                return TRUE;
            case GDK_KEY_o:
                if (host.viewer) open_document(host.viewer, std::nullopt);
                return TRUE;
            case GDK_KEY_p:
                if (host.viewer) print_document(*host.viewer);
                return TRUE;
            case GDK_KEY_r:
                reload_keeping_place(host);
                return TRUE;
            case GDK_KEY_w:
            case GDK_KEY_q:
                // As when the window is closed: its end ends the run.
                gtk_widget_destroy(host.window);
                return TRUE;
            default:
                return FALSE;
        }
    }

    if (key == GDK_KEY_F3) {
        shift ? find_previous(host) : find_next(host);
        return TRUE;
    }
    if (is_enter(key) && entry_has_focus(host)) {
        shift ? find_previous(host) : find_next(host);
        return TRUE;
    }
    if (shift) return FALSE;
    if (key == GDK_KEY_F9) {
        toggle_outline(host);
        return TRUE;
    }
    if (key == GDK_KEY_F5) {
        reload_keeping_place(host);
        return TRUE;
    }
    if (key == GDK_KEY_Escape && find_bar_open(host)) {
        close_find_bar(host);
        return TRUE;
    }
    return FALSE;
}

// One notch of a wheel is one zoom step; a touchpad's finer movement adds up to steps.
gboolean on_scroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
    Host& host = *static_cast<Host*>(data);
    if ((event->state & gtk_accelerator_get_default_mod_mask()) != GDK_CONTROL_MASK) return FALSE;
    double movement = 0;
    if (event->direction == GDK_SCROLL_UP) {
        movement = -1;
    } else if (event->direction == GDK_SCROLL_DOWN) {
        movement = 1;
    } else if (event->direction == GDK_SCROLL_SMOOTH) {
        movement = event->delta_y;
    }
    // A change of direction starts afresh.
    if (movement * host.scroll_zoom < 0) host.scroll_zoom = 0;
    host.scroll_zoom += movement;
    for (; host.scroll_zoom <= -1; host.scroll_zoom += 1) zoom_by(host, true);
    for (; host.scroll_zoom >= 1; host.scroll_zoom -= 1) zoom_by(host, false);
    return TRUE;
}

}  // namespace

void install_shortcuts(Host& host) {
    g_signal_connect(host.window, "key-press-event", G_CALLBACK(on_key_press), &host);
    g_signal_connect(host.view, "scroll-event", G_CALLBACK(on_scroll), &host);
}

}  // namespace tavrok
