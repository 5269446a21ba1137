#include "config/KeyNameTable.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>

namespace {

// A run of consecutive codes and their names.
struct NamedRun {
    int FirstCode;
    std::initializer_list<const char*> Names;
};

// The virtual-key constant names; the digit and letter keys, which have no constant of their
// own, are named VK_0..VK_9 and VK_A..VK_Z. Where two constants share a code (0x15, 0x19),
// the table holds VK_KANA and VK_KANJI.
const NamedRun NamedRuns[] = {
    {0x01, {"VK_LBUTTON", "VK_RBUTTON", "VK_CANCEL", "VK_MBUTTON", "VK_XBUTTON1", "VK_XBUTTON2"}},
    {0x08, {"VK_BACK", "VK_TAB"}},
    {0x0C, {"VK_CLEAR", "VK_RETURN"}},
    {0x10, {"VK_SHIFT", "VK_CONTROL", "VK_MENU", "VK_PAUSE", "VK_CAPITAL", "VK_KANA"}},
    {0x17, {"VK_JUNJA", "VK_FINAL", "VK_KANJI"}},
    {0x1B, {"VK_ESCAPE", "VK_CONVERT", "VK_NONCONVERT", "VK_ACCEPT", "VK_MODECHANGE"}},
    {0x20,
     {"VK_SPACE", "VK_PRIOR", "VK_NEXT", "VK_END", "VK_HOME", "VK_LEFT", "VK_UP", "VK_RIGHT", "VK_DOWN",
      "VK_SELECT", "VK_PRINT", "VK_EXECUTE", "VK_SNAPSHOT", "VK_INSERT", "VK_DELETE", "VK_HELP"}},
    {0x30, {"VK_0", "VK_1", "VK_2", "VK_3", "VK_4", "VK_5", "VK_6", "VK_7", "VK_8", "VK_9"}},
    {0x41, {"VK_A", "VK_B", "VK_C", "VK_D", "VK_E", "VK_F", "VK_G", "VK_H", "VK_I",
            "VK_J", "VK_K", "VK_L", "VK_M", "VK_N", "VK_O", "VK_P", "VK_Q", "VK_R",
            "VK_S", "VK_T", "VK_U", "VK_V", "VK_W", "VK_X", "VK_Y", "VK_Z"}},
    {0x5B, {"VK_LWIN", "VK_RWIN", "VK_APPS"}},
    {0x5F, {"VK_SLEEP"}},
    {0x60,
     {"VK_NUMPAD0", "VK_NUMPAD1", "VK_NUMPAD2", "VK_NUMPAD3", "VK_NUMPAD4", "VK_NUMPAD5", "VK_NUMPAD6",
      "VK_NUMPAD7", "VK_NUMPAD8", "VK_NUMPAD9"}},
    {0x6A, {"VK_MULTIPLY", "VK_ADD", "VK_SEPARATOR", "VK_SUBTRACT", "VK_DECIMAL", "VK_DIVIDE"}},
    {0x70, {"VK_F1",  "VK_F2",  "VK_F3",  "VK_F4",  "VK_F5",  "VK_F6",  "VK_F7",  "VK_F8",
            "VK_F9",  "VK_F10", "VK_F11", "VK_F12", "VK_F13", "VK_F14", "VK_F15", "VK_F16",
            "VK_F17", "VK_F18", "VK_F19", "VK_F20", "VK_F21", "VK_F22", "VK_F23", "VK_F24"}},
    {0x90, {"VK_NUMLOCK", "VK_SCROLL"}},
    {0xA0, {"VK_LSHIFT", "VK_RSHIFT", "VK_LCONTROL", "VK_RCONTROL", "VK_LMENU", "VK_RMENU"}},
    {0xA6,
     {"VK_BROWSER_BACK", "VK_BROWSER_FORWARD", "VK_BROWSER_REFRESH", "VK_BROWSER_STOP", "VK_BROWSER_SEARCH",
      "VK_BROWSER_FAVORITES", "VK_BROWSER_HOME"}},
    {0xAD,
     {"VK_VOLUME_MUTE", "VK_VOLUME_DOWN", "VK_VOLUME_UP", "VK_MEDIA_NEXT_TRACK", "VK_MEDIA_PREV_TRACK",
      "VK_MEDIA_STOP", "VK_MEDIA_PLAY_PAUSE", "VK_LAUNCH_MAIL", "VK_LAUNCH_MEDIA_SELECT", "VK_LAUNCH_APP1",
      "VK_LAUNCH_APP2"}},
    {0xBA,
     {"VK_OEM_1", "VK_OEM_PLUS", "VK_OEM_COMMA", "VK_OEM_MINUS", "VK_OEM_PERIOD", "VK_OEM_2", "VK_OEM_3"}},
    {0xDB, {"VK_OEM_4", "VK_OEM_5", "VK_OEM_6", "VK_OEM_7", "VK_OEM_8"}},
    {0xE2, {"VK_OEM_102"}},
    {0xE5, {"VK_PROCESSKEY"}},
    {0xE7, {"VK_PACKET"}},
    {0xF6,
     {"VK_ATTN", "VK_CRSEL", "VK_EXSEL", "VK_EREOF", "VK_PLAY", "VK_ZOOM", "VK_NONAME", "VK_PA1",
      "VK_OEM_CLEAR"}},
};

constexpr const char* Unnamed = "N/A";

// Only A..Z and a..z are folded; every other byte, including non-ASCII ones, must match as is.
char FoldLetter(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Negative, zero or positive as name sorts before, with or after text, A..Z and a..z alike.
int CompareNames(const char* name, std::string_view text) {
    for (char c : text) {
        if (*name == '\0') return -1;
        const auto a = static_cast<unsigned char>(FoldLetter(*name));
        const auto b = static_cast<unsigned char>(FoldLetter(c));
        if (a != b) return a < b ? -1 : 1;
        ++name;
    }
    return *name == '\0' ? 0 : 1;
}

}  // namespace

void KeyNameTable::Build() {
    Names.fill(Unnamed);
    for (const NamedRun& run : NamedRuns) {
        int code = run.FirstCode;
        for (const char* name : run.Names) Names[static_cast<size_t>(code++)] = name;
    }
    for (size_t code = 0; code < ByName.size(); ++code) ByName[code] = static_cast<uint8_t>(code);
    std::stable_sort(ByName.begin(), ByName.end(),
                     [&](uint8_t a, uint8_t b) { return CompareNames(Names[a], Names[b]) < 0; });
}

// The same as walking the codes upwards from 0 to the first match. Code 0 carries "N/A", so
// "N/A" finds 0 and the unnamed 255, left out of the order, is never a match: 255 always means
// "no such name", which the settings loader relies on to fall back to a default.
int KeyNameTable::Find(std::string_view text) const {
    const auto named = [&](uint8_t code) { return Names[code] != nullptr ? Names[code] : ""; };
    const auto found =
        std::lower_bound(ByName.begin(), ByName.end(), text,
                         [&](uint8_t code, std::string_view t) { return CompareNames(named(code), t) < 0; });
    if (found == ByName.end() || Names[*found] == nullptr || CompareNames(Names[*found], text) != 0)
        return 255;
    return *found;
}
