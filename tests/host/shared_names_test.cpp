// The names that the host's scripts and style sheets share with the pages they reach into
// (host/gtk/page/shared_names.txt) against the pages themselves: a page name must still be a
// class of a page that render writes, a shell name a class that the shell page makes, and a mark
// of the host's own must be neither. Renaming a class on one side only fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "pipeline/process_document.h"

namespace tavrok {
namespace {

std::string read_source(const std::string& path) {
    std::ifstream in(std::string(TAVROK_SOURCE_DIR) + "/" + path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct SharedName {
    std::string name, value, maker;
};

std::vector<SharedName> shared_names() {
    std::istringstream lines(read_source("host/gtk/page/shared_names.txt"));
    std::vector<SharedName> names;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        SharedName name;
        words >> name.name >> name.value >> name.maker;
        names.push_back(name);
    }
    return names;
}

// The classes that `source` gives its elements: in markup (class="a b") or through the shell's
// element() helper (class: "a b").
std::set<std::string> classes_in(const std::string& source) {
    static const std::regex attribute(R"re(class(?:=|:\s*)"([^"]*)")re");
    std::set<std::string> classes;
    for (std::sregex_iterator it(source.begin(), source.end(), attribute), end; it != end; ++it) {
        std::istringstream words((*it)[1].str());
        for (std::string word; words >> word;) classes.insert(word);
    }
    return classes;
}

std::string rendered_example() {
    DocumentOutcome outcome = process_document(read_source("examples/rapor.mvd"));
    const auto* rendered = std::get_if<RenderedDocument>(&outcome);
    EXPECT_NE(rendered, nullptr) << "examples/rapor.mvd does not render";
    return rendered ? rendered->html : std::string();
}

TEST(SharedNames, OccurWhereTheyAreMade) {
    const std::string page = rendered_example();
    const std::string shell = read_source("viewer/index.html") + read_source("viewer/page.js");
    const std::set<std::string> page_classes = classes_in(page);
    const std::set<std::string> shell_classes = classes_in(shell);
    const std::vector<SharedName> names = shared_names();
    ASSERT_FALSE(names.empty());
    for (const SharedName& name : names) {
        if (name.maker == "page") {
            EXPECT_TRUE(page_classes.contains(name.value))
                << name.name << ": no element of a rendered page has the class " << name.value;
        } else if (name.maker == "shell") {
            EXPECT_TRUE(shell_classes.contains(name.value))
                << name.name << ": the shell page makes no element of the class " << name.value;
        } else {
            EXPECT_EQ(name.maker, "host") << name.name;
            // The host's marks, attributes and style properties, are its own: neither page
            // writes them.
            EXPECT_TRUE(name.value.starts_with("data-tavrok-") ||
                        name.value.starts_with("--tavrok-"))
                << name.name;
            EXPECT_EQ(page.find(name.value), std::string::npos) << name.name;
            EXPECT_EQ(shell.find(name.value), std::string::npos) << name.name;
        }
    }
}

}  // namespace
}  // namespace tavrok
