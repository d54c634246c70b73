// The file "Print to File" proposes for a document path.
#include "host/core/print_target.h"

#include <gtest/gtest.h>

namespace tavrok {
namespace {

TEST(PrintTarget, TheDocumentsNameWithoutItsExtensionInItsFolder) {
    struct Case {
        const char* path;
        const char* folder;
        const char* base_name;
    };
    const Case cases[] = {
        {"/home/ayşe/Belgeler/rapor.mvd", "/home/ayşe/Belgeler", "rapor"},
        {"/tmp/RAPOR.MVD", "/tmp", "RAPOR"},
        {"/rapor.mvd", "/", "rapor"},
        {"rapor.mvd", "", "rapor"},
        {"alt/yıl sonu.v2.mvd", "alt", "yıl sonu.v2"},
        // Only the two letter cases the viewer opens are taken off.
        {"/tmp/Rapor.Mvd", "/tmp", "Rapor.Mvd"},
        {"/tmp/notlar.txt", "/tmp", "notlar.txt"},
        // A name that is only the extension keeps it, so the proposal is never empty.
        {"/tmp/.mvd", "/tmp", ".mvd"},
    };
    for (const Case& c : cases) {
        const PrintTarget target = print_target(c.path);
        EXPECT_EQ(target.folder, c.folder) << c.path;
        EXPECT_EQ(target.base_name, c.base_name) << c.path;
    }
}

}  // namespace
}  // namespace tavrok
