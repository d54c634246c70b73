// The style sheet that shows a big page a part at a time, in a real WebKitGTK web view: on screen
// a block without the host's mark has no box, yet printing gets every block.
//
// Run under Xvfb (see CMakeLists.txt); the PDF is read back with pdftotext.
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "host/core/glib_owned.h"
#include "host/gtk/reading/gradual_showing.h"
#include "tests/system/web_view_steps.h"

namespace {

using tavrok::GCharPtr;
using tavrok::GObjectPtr;

// A page in the rendered page's shape: its column and a section, with one block marked shown.
constexpr const char* PAGE = R"HTML(<!doctype html>
<html lang="tr"><body><div class="mvd-wrap">
<p data-tavrok-shown="">Gösterilen paragraf</p>
<p>Bekleyenkelime birinci</p>
<section class="mvd-section"><h2>Bölümbaşlığı</h2><p>Bölümdekikelime ikinci</p></section>
</div></body></html>
)HTML";

TEST(GradualShowing, TheScreenHoldsBackUnmarkedBlocksAndPrintingGetsThemAll) {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    GObjectPtr<WebKitUserContentManager> content{webkit_user_content_manager_new()};
    tavrok::Owned<WebKitUserStyleSheet, webkit_user_style_sheet_unref> sheet{
        webkit_user_style_sheet_new(tavrok::gradual_style_sheet(),
                                    WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                    WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr)};
    webkit_user_content_manager_add_style_sheet(content.get(), sheet.get());
    GtkWidget* window = gtk_offscreen_window_new();
    auto* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content.get(), nullptr));
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show_all(window);

    tavrok::test::load_html(view, PAGE);

    EXPECT_EQ(tavrok::test::run_script(view, R"JS([...document.querySelectorAll("p, h2, section")]
        .map((block) => `${block.textContent.split(" ")[0]}:${block.getClientRects().length}`)
        .join(" "))JS"),
              "Gösterilen:1 Bekleyenkelime:0 BölümbaşlığıBölümdekikelime:0 Bölümbaşlığı:0 "
              "Bölümdekikelime:0");

    GCharPtr folder{g_dir_make_tmp("tavrok-print-XXXXXX", nullptr)};
    ASSERT_TRUE(folder);
    const std::string pdf = std::string(folder.get()) + "/sayfa.pdf";
    tavrok::test::print_to_pdf(view, pdf);

    const std::string command = "pdftotext -enc UTF-8 '" + pdf + "' -";
    gchar* out = nullptr;
    gint status = 0;
    ASSERT_TRUE(g_spawn_command_line_sync(command.c_str(), &out, nullptr, &status, nullptr));
    const GCharPtr text{out};
    ASSERT_EQ(status, 0);
    for (const char* word : {"Gösterilen", "Bekleyenkelime", "Bölümbaşlığı", "Bölümdekikelime"}) {
        EXPECT_NE(std::string(text.get()).find(word), std::string::npos) << word;
    }
    g_remove(pdf.c_str());
    g_rmdir(folder.get());
    gtk_widget_destroy(window);
}

}  // namespace
