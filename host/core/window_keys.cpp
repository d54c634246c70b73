/*
 * Holds the window's single table of shortcuts and hands it out as a span over static storage, so
 * the span stays valid for the whole run. Each row pairs a section and a Turkish title with an
 * action name, its listed keys and any unlisted extra accelerators. Rows whose keys are all widget
 * or wheel keys have a null action and are only listed. key_name rewrites a GTK accelerator into
 * the spelling README uses.
 */
#include "host/core/window_keys.h"

namespace tavrok {

namespace {

constexpr Key OPEN_KEYS[] = {{"<Primary>o"}};
constexpr Key PRINT_KEYS[] = {{"<Primary>p"}};
constexpr Key RELOAD_KEYS[] = {{"F5"}, {"<Primary>r"}};
constexpr Key OUTLINE_KEYS[] = {{"F9"}};
constexpr Key FIND_KEYS[] = {{"<Primary>f"}};
// Return is answered by the search entry itself and is not bound here; only F3 becomes the
// action's accelerator.
constexpr Key NEXT_KEYS[] = {{"Return", KeyUse::widget}, {"F3"}};
constexpr Key PREVIOUS_KEYS[] = {{"<Shift>Return", KeyUse::widget}, {"<Shift>F3"}};
constexpr Key CLOSE_FIND_KEYS[] = {{"Escape"}};
constexpr Key ZOOM_IN_KEYS[] = {{"<Primary>plus"}};
// These go into the row's `more`: bound to the same action, but never shown in the shortcuts
// window or README.
constexpr const char* ZOOM_IN_MORE[] = {"<Primary>equal", "<Primary>KP_Add",
                                        "<Primary><Shift>KP_Add"};
constexpr Key ZOOM_OUT_KEYS[] = {{"<Primary>minus"}};
constexpr const char* ZOOM_OUT_MORE[] = {"<Primary>underscore", "<Primary>KP_Subtract",
                                         "<Primary><Shift>KP_Subtract"};
constexpr Key ZOOM_WHEEL_KEYS[] = {{"<Primary>scroll", KeyUse::wheel}};
constexpr Key ZOOM_RESET_KEYS[] = {{"<Primary>0"}};
constexpr const char* ZOOM_RESET_MORE[] = {"<Primary>KP_0"};
constexpr Key FULLSCREEN_KEYS[] = {{"F11"}};
// The accelerator is the search bar's row's: one action answers Escape for both.
constexpr Key LEAVE_FULLSCREEN_KEYS[] = {{"Escape", KeyUse::widget}};
constexpr Key CLOSE_KEYS[] = {{"<Primary>w"}};
constexpr Key QUIT_KEYS[] = {{"<Primary>q"}};
constexpr Key HELP_KEYS[] = {{"<Primary>question"}, {"F1"}};
constexpr Key TAB_KEYS[] = {{"Tab", KeyUse::widget}, {"<Shift>Tab", KeyUse::widget}};

constexpr std::string_view DOCUMENT = "Belge";
constexpr std::string_view SEARCH = "Arama";
constexpr std::string_view VIEW = "Görünüm";
constexpr std::string_view WINDOW = "Pencere";

// The array order is the listing order. A null action marks a row that only documents a key some
// widget or the view handles.
constexpr WindowShortcut SHORTCUTS[] = {
    {DOCUMENT, "Belge aç", "app.open", OPEN_KEYS},
    {DOCUMENT, "Yazdır", "win.print", PRINT_KEYS},
    {DOCUMENT, "Belgeyi yeniden oku", "win.reload", RELOAD_KEYS},
    {DOCUMENT, "Ana hattı göster veya gizle", "win.outline", OUTLINE_KEYS},
    {SEARCH, "Belgede ara", "win.find", FIND_KEYS},
    {SEARCH, "Sonraki eşleşme", "win.find-next", NEXT_KEYS},
    {SEARCH, "Önceki eşleşme", "win.find-previous", PREVIOUS_KEYS},
    {SEARCH, "Arama çubuğunu kapat", "win.escape", CLOSE_FIND_KEYS},
    {VIEW, "Yakınlaştır", "win.zoom-in", ZOOM_IN_KEYS, ZOOM_IN_MORE},
    {VIEW, "Uzaklaştır", "win.zoom-out", ZOOM_OUT_KEYS, ZOOM_OUT_MORE},
    {VIEW, "Tekerlekle yakınlaştır veya uzaklaştır", nullptr, ZOOM_WHEEL_KEYS},
    {VIEW, "Gerçek boyut", "win.zoom-reset", ZOOM_RESET_KEYS, ZOOM_RESET_MORE},
    {VIEW, "Tam ekran", "win.fullscreen", FULLSCREEN_KEYS},
    {VIEW, "Tam ekrandan çık", nullptr, LEAVE_FULLSCREEN_KEYS},
    {WINDOW, "Düğmeler, belge ve arama çubuğu arasında geç", nullptr, TAB_KEYS},
    {WINDOW, "Klavye kısayolları", "win.show-help-overlay", HELP_KEYS},
    {WINDOW, "Pencereyi kapat", "win.close", CLOSE_KEYS},
    {WINDOW, "Çık", "app.quit", QUIT_KEYS},
};

// GTK's key names that README writes otherwise.
constexpr std::pair<std::string_view, std::string_view> KEY_NAMES[] = {
    {"Return", "Enter"},
    {"question", "?"},
};

}  // namespace

std::span<const WindowShortcut> window_shortcuts() {
    return SHORTCUTS;
}

std::string key_name(std::string_view accelerator) {
    std::string name;
    // The prefixes are stripped in this order, each at most once: "<Primary><Shift>KP_Add" gives
    // "Ctrl+Shift+KP_Add".
    for (const auto& [modifier, written] :
         {std::pair<std::string_view, std::string_view>{"<Primary>", "Ctrl+"},
          {"<Shift>", "Shift+"}}) {
        if (accelerator.starts_with(modifier)) {
            name += written;
            accelerator.remove_prefix(modifier.size());
        }
    }
    for (const auto& [gtk, written] : KEY_NAMES) {
        // The name is matched after the modifiers are gone: "<Shift>Return" becomes "Shift+" plus
        // "Enter".
        if (accelerator == gtk) return name + std::string(written);
    }
    // A letter is named by its capital, as on the key.
    if (accelerator.size() == 1 && accelerator[0] >= 'a' && accelerator[0] <= 'z') {
        // Only a single lowercase letter is raised: "<Primary>w" gives "Ctrl+W", while "F5" is
        // left alone.
        return name + static_cast<char>(accelerator[0] - 'a' + 'A');
    }
    // Any other name passes through unchanged: "<Primary>scroll" gives "Ctrl+scroll", and
    // "<Primary>0" gives "Ctrl+0".
    return name + std::string(accelerator);
}

}  // namespace tavrok
