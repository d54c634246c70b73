// The window's one list of keys, held against README's key table, which must name exactly its
// keys: a key added to the window and not to README, or the other way round, fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "host/core/window_keys.h"

namespace tavrok {
namespace {

// The keys in the first column of README's table under "| Keys | What they do |", as written
// there: split at ", " and " / ".
std::set<std::string> readme_keys() {
    std::ifstream readme(TAVROK_SOURCE_DIR "/README.md");
    std::set<std::string> keys;
    std::string line;
    bool in_table = false;
    while (std::getline(readme, line)) {
        if (line == "| Keys | What they do |") {
            in_table = true;
            continue;
        }
        if (!in_table) continue;
        if (!line.starts_with("|")) break;
        if (line.starts_with("|---")) continue;
        std::string cell = line.substr(2, line.find(" |", 2) - 2);
        for (std::string_view separator : {" / ", ", "}) {
            for (std::size_t at; (at = cell.find(separator)) != std::string::npos;) {
                cell.replace(at, separator.size(), "\n");
            }
        }
        std::istringstream names(cell);
        for (std::string name; std::getline(names, name);) keys.insert(name);
    }
    return keys;
}

TEST(WindowKeys, ReadmeListsExactlyTheWindowsKeys) {
    std::set<std::string> listed;
    for (const WindowShortcut& shortcut : window_shortcuts()) {
        for (const Key& key : shortcut.keys) listed.insert(key_name(key.accelerator));
    }
    const std::set<std::string> readme = readme_keys();
    ASSERT_FALSE(readme.empty()) << "README has no key table";
    EXPECT_EQ(readme, listed);
}

TEST(WindowKeys, NamesKeysAsReadmeWritesThem) {
    struct Case {
        std::string_view accelerator, name;
    };
    const Case cases[] = {
        {"<Primary>o", "Ctrl+O"},           {"<Shift>F3", "Shift+F3"},
        {"<Shift>Return", "Shift+Enter"},   {"<Primary>question", "Ctrl+?"},
        {"<Primary>plus", "Ctrl+plus"},     {"<Primary>0", "Ctrl+0"},
        {"<Primary>scroll", "Ctrl+scroll"}, {"F11", "F11"},
        {"<Shift>Tab", "Shift+Tab"},
    };
    for (const Case& c : cases) EXPECT_EQ(key_name(c.accelerator), c.name) << c.accelerator;
}

// Every key the window answers through an action names the action; keys answered elsewhere
// never become accelerators of another row's action.
TEST(WindowKeys, EveryBoundKeyHasItsAction) {
    for (const WindowShortcut& shortcut : window_shortcuts()) {
        for (const Key& key : shortcut.keys) {
            if (key.use == KeyUse::action) {
                EXPECT_NE(shortcut.action, nullptr) << key.accelerator;
            }
        }
        EXPECT_TRUE(shortcut.more.empty() || shortcut.action) << shortcut.title;
    }
}

}  // namespace
}  // namespace tavrok
