// The window's keys, in one list: the window's accelerators and its keyboard shortcuts window are
// made from it, and README's key table lists exactly its keys (a unit test holds the two
// together).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tavrok {

// Who answers a key.
enum class KeyUse {
    action,  // the row's action, as its accelerator: the window takes it before the page
    widget,  // the widget with the keyboard (the search entry, the page): listed, not bound
    wheel,   // a wheel movement with the modifier held, not a key: listed, answered by the view
};

// A key as GTK writes an accelerator ("<Primary>o", "<Shift>F3"); a wheel movement is written
// the same way with "scroll" for its key.
struct Key {
    const char* accelerator;
    KeyUse use = KeyUse::action;
};

struct WindowShortcut {
    std::string_view section;  // its group in the shortcuts window, in Turkish
    std::string_view title;    // what it does, in Turkish
    const char* action;        // "win.find", "app.open"; none where no action answers it
    std::span<const Key> keys;
    // Further accelerators of the action that are listed nowhere: the keypad's keys, and the
    // keys that a keyboard layout gives the same sign with or without Shift.
    std::span<const char* const> more = {};
};

// Every shortcut of the window, in the order the shortcuts window lists them.
std::span<const WindowShortcut> window_shortcuts();

// The window's title of the keyboard shortcuts window.
inline constexpr std::string_view SHORTCUTS_TITLE = "Klavye kısayolları";

// A key's name as README writes it: "<Primary>o" is "Ctrl+O", "<Shift>Return" "Shift+Enter",
// "<Primary>question" "Ctrl+?", "<Primary>scroll" "Ctrl+scroll".
std::string key_name(std::string_view accelerator);

}  // namespace tavrok
