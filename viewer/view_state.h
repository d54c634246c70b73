// What the shell page shows: nothing yet, a document, or why the last open failed.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace tavrok {

struct IdleState {};

// Of the accepted manifest only its title is kept: the page holds the rest, and a big
// document's manifest would weigh as much as its page.
struct ReadyState {
    std::string title;  // the manifest's title as it holds it (WTF-8), or the empty text
    std::string html;   // the page rendered from the manifest, as a text (WTF-8)
    std::string label;  // the file label of the opened path
    std::string path;   // the path it was opened from, so that it can be read again
};

struct ErrorState {
    std::string message;
};

// Shown for a document whose page needs more memory than this machine gives the web engine:
// refused before it is sent, or the web process ended for it.
inline constexpr std::string_view TOO_BIG_MESSAGE =
    "Belge bu bilgisayarda gösterilemeyecek kadar büyük.";

using ViewState = std::variant<IdleState, ReadyState, ErrorState>;

}  // namespace tavrok
