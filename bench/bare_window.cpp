// bench-bare-window SHELL [PAGE]: the yardstick for the viewer's launch. One GTK window of the
// viewer's size holding one WebKitGTK web view, with no logic of the viewer's: it shows the
// static shell page SHELL and, once that has loaded, puts the page text in PAGE (what `mvd render`
// writes) into a document frame's srcdoc, as the viewer does for an opened document.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string_view>

namespace {

struct Bare {
    const char* page_path = nullptr;
};

constexpr std::string_view SHOW_PAGE = R"(
const frame = document.createElement("iframe");
frame.className = "viewer";
frame.setAttribute("sandbox", "allow-same-origin allow-modals");
frame.srcdoc = html;
const shell = document.querySelector(".shell");
shell.querySelector("p")?.remove();
shell.append(frame);
)";

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    Bare* bare = static_cast<Bare*>(data);
    if (event != WEBKIT_LOAD_FINISHED || bare->page_path == nullptr) return;
    gchar* html = nullptr;
    gsize size = 0;
    if (!g_file_get_contents(bare->page_path, &html, &size, nullptr)) {
        std::fprintf(stderr, "bench-bare-window: cannot read %s\n", bare->page_path);
        return;
    }
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert_value(&arguments, "html", g_variant_new_take_string(html));
    webkit_web_view_call_async_javascript_function(
        view, SHOW_PAGE.data(), static_cast<gssize>(SHOW_PAGE.size()),
        g_variant_dict_end(&arguments), nullptr, nullptr, nullptr, nullptr, nullptr);
    bare->page_path = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: bench-bare-window SHELL [PAGE]\n");
        return 2;
    }
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "bench-bare-window: no display\n");
        return 1;
    }
    gchar* shell = nullptr;
    if (!g_file_get_contents(argv[1], &shell, nullptr, nullptr)) {
        std::fprintf(stderr, "bench-bare-window: cannot read %s\n", argv[1]);
        return 1;
    }
    Bare bare{argc == 3 ? argv[2] : nullptr};
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Tavrok");
    gtk_window_set_default_size(GTK_WINDOW(window), 960, 720);
    // An ephemeral context, as the viewer's: nothing is read from or written to disk.
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    GtkWidget* view =
        GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &bare);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    // Any origin of its own will do: the shell page carries its script and stylesheet inline.
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), shell, "http://bench.invalid/");
    g_free(shell);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
