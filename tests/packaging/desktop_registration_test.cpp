// The desktop's view of an installed prefix: the entry is valid, files named
// ".mvd" or ".MVD" (the names Tavrok opens) are Movra Documents, a Movra
// Document is a kind of HTML, and Tavrok is the application that opens one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "layout.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace tavrok::test {
namespace {

namespace fs = std::filesystem;

const fs::path PREFIX = TAVROK_TEST_PREFIX;

// The desktop entry's keys of the main group, as "Key=Value" lines.
std::vector<std::string> entry_lines() {
    std::vector<std::string> lines;
    std::istringstream text(read_file(PREFIX / "share/applications" / DESKTOP_ENTRY));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

// A user session that sees the prefix as a system data directory, with a
// private home so that nothing of the machine's own user settings takes part.
// xdg-mime asks GIO for file types only on a known desktop; GNOME is one.
class DesktopRegistration : public testing::Test {
  protected:
    void SetUp() override {
        home_ = fs::temp_directory_path() / ("tavrok-desktop-" + std::to_string(getpid()));
        fs::remove_all(home_);
        fs::create_directories(home_);
    }
    void TearDown() override { fs::remove_all(home_); }

    Environment session() const {
        return current_environment({
            {"HOME", home_.string()},
            {"XDG_DATA_HOME", (home_ / "data").string()},
            {"XDG_CONFIG_HOME", (home_ / "config").string()},
            {"XDG_DATA_DIRS", (PREFIX / "share").string() + ":/usr/share"},
            {"XDG_CURRENT_DESKTOP", "GNOME"},
            {"PATH", (PREFIX / "bin").string() + ":/usr/bin:/bin"},
        });
    }

    fs::path document_named(const std::string& name) const {
        auto path = home_ / name;
        fs::copy_file(fs::path(TAVROK_TEST_DATA) / "tablo.mvd", path);
        return path;
    }

    fs::path home_;
};

TEST_F(DesktopRegistration, EntryPassesValidation) {
    auto checked = run_process(
        {"desktop-file-validate", (PREFIX / "share/applications" / DESKTOP_ENTRY).string()},
        session());
    EXPECT_EQ(checked.exit_code, 0);
    EXPECT_EQ(checked.out + checked.err, "") << "errors, warnings or hints";
}

TEST_F(DesktopRegistration, EntryCarriesTheProductRecord) {
    auto lines = entry_lines();
    for (const char* expected :
         {"Name=Tavrok", "Comment=Tavrok — Movra Document viewer", "Name[tr]=Tavrok",
          "GenericName[tr]=Movra Belgesi görüntüleyici",
          "Comment[tr]=Tavrok — Movra Belgesi görüntüleyici", "Exec=tavrok %f",
          "MimeType=application/x-movra-document;", "Categories=Office;Viewer;"}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    }
    auto icon = std::find_if(lines.begin(), lines.end(),
                             [](const std::string& line) { return line.starts_with("Icon="); });
    ASSERT_NE(icon, lines.end());
    EXPECT_TRUE(fs::is_regular_file(PREFIX / "share/icons/hicolor/scalable/apps" /
                                    (icon->substr(5) + ".svg")))
        << "the entry's icon is not in the theme: " << *icon;
}

struct FileTypeCase {
    const char* file_name;
    const char* type;

    friend void PrintTo(const FileTypeCase& c, std::ostream* os) { *os << c.file_name; }
};

class DesktopRegistrationFileType : public DesktopRegistration,
                                    public testing::WithParamInterface<FileTypeCase> {};

// The same bytes each time: only the name decides, and HTML content sniffing
// does not override it. A name in another letter case is not claimed, since
// Tavrok would not open it: its content says HTML.
TEST_P(DesktopRegistrationFileType, FollowsTheNameOfTheFile) {
    auto document = document_named(GetParam().file_name);
    auto queried = run_process({"xdg-mime", "query", "filetype", document.string()}, session());
    EXPECT_EQ(queried.exit_code, 0) << queried.err;
    EXPECT_EQ(queried.out, std::string(GetParam().type) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Names, DesktopRegistrationFileType,
                         testing::Values(FileTypeCase{"rapor.mvd", DOCUMENT_TYPE},
                                         FileTypeCase{"RAPOR.MVD", DOCUMENT_TYPE},
                                         FileTypeCase{"Çeyrek raporu.Mvd", "text/html"},
                                         FileTypeCase{"rapor.mVD", "text/html"},
                                         FileTypeCase{"rapor.html", "text/html"},
                                         FileTypeCase{"rapor.mvd.html", "text/html"}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(DesktopRegistration, TavrokOpensTheDocumentType) {
    auto queried = run_process({"xdg-mime", "query", "default", DOCUMENT_TYPE}, session());
    EXPECT_EQ(queried.exit_code, 0) << queried.err;
    EXPECT_EQ(queried.out, std::string(DESKTOP_ENTRY) + "\n");
}

// Where Tavrok is missing, whatever opens HTML still opens the document.
TEST_F(DesktopRegistration, DocumentTypeIsAKindOfHtml) {
    auto subclasses = read_file(PREFIX / "share/mime/subclasses");
    EXPECT_NE(subclasses.find(std::string(DOCUMENT_TYPE) + " text/html\n"), std::string::npos)
        << subclasses;
}

TEST_F(DesktopRegistration, DocumentTypeHasItsOwnIcon) {
    auto icons = read_file(PREFIX / "share/mime/icons");
    EXPECT_NE(icons.find(std::string(DOCUMENT_TYPE) + ":application-x-movra-document\n"),
              std::string::npos)
        << icons;
    EXPECT_TRUE(fs::is_regular_file(
        PREFIX / "share/icons/hicolor/scalable/mimetypes/application-x-movra-document.svg"));
}

}  // namespace
}  // namespace tavrok::test
