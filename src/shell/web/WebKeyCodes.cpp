/*
 * Maps a browser key event to one virtual-key code by trying rules in order: the typed character,
 * the letter or digit position, the function keys, then a table of names. The first rule that
 * gives a nonzero code wins, so 0 serves throughout as "no match".
 */
#include "shell/web/WebKeyCodes.h"

#include <array>
#include <cstdint>
#include <utility>

namespace {

// Two names may share a code, as both Enter keys share 0x0D, so the table cannot be read backwards
// to one key. The array's size must be raised along with the list.
constexpr std::array<std::pair<std::string_view, int>, 64> NamedCodes{{
    {"Backspace", 0x08},     {"Tab", 0x09},          {"Enter", 0x0D},         {"NumpadEnter", 0x0D},
    {"Pause", 0x13},         {"CapsLock", 0x14},     {"Escape", 0x1B},        {"Space", 0x20},
    {"PageUp", 0x21},        {"PageDown", 0x22},     {"End", 0x23},           {"Home", 0x24},
    {"ArrowLeft", 0x25},     {"ArrowUp", 0x26},      {"ArrowRight", 0x27},    {"ArrowDown", 0x28},
    {"PrintScreen", 0x2C},   {"Insert", 0x2D},       {"Delete", 0x2E},        {"MetaLeft", 0x5B},
    {"MetaRight", 0x5C},     {"ContextMenu", 0x5D},  {"Numpad0", 0x60},       {"Numpad1", 0x61},
    {"Numpad2", 0x62},       {"Numpad3", 0x63},      {"Numpad4", 0x64},       {"Numpad5", 0x65},
    {"Numpad6", 0x66},       {"Numpad7", 0x67},      {"Numpad8", 0x68},       {"Numpad9", 0x69},
    {"NumpadMultiply", 0x6A}, {"NumpadAdd", 0x6B},   {"NumpadSubtract", 0x6D}, {"NumpadDecimal", 0x6E},
    {"NumpadDivide", 0x6F},  {"NumLock", 0x90},      {"ScrollLock", 0x91},    {"ShiftLeft", 0xA0},
    {"ShiftRight", 0xA1},    {"ControlLeft", 0xA2},  {"ControlRight", 0xA3},  {"AltLeft", 0xA4},
    {"AltRight", 0xA5},      {"Semicolon", 0xBA},    {"Equal", 0xBB},         {"Comma", 0xBC},
    {"Minus", 0xBD},         {"Period", 0xBE},       {"Slash", 0xBF},         {"Backquote", 0xC0},
    {"BracketLeft", 0xDB},   {"Backslash", 0xDC},    {"BracketRight", 0xDD},  {"Quote", 0xDE},
    {"IntlBackslash", 0xE2}, {"IntlRo", 0xC1},       {"Convert", 0x1C},       {"NonConvert", 0x1D},
    {"KanaMode", 0x15},      {"Lang1", 0x15},        {"Lang2", 0x19},         {"Help", 0x2F},
}};

// A one-character text that is an ASCII letter or digit: its code, else 0.
int LetterOrDigit(std::string_view text) {
    if (text.size() != 1) return 0;
    const char c = text[0];
    // Letters have the code of their capital, so 'l' and 'L' both give 0x4C.
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    return 0;
}

// "F1" to "F24".
int FunctionKey(std::string_view code) {
    if (code.size() < 2 || code.size() > 3 || code[0] != 'F') return 0;
    int number = 0;
    for (const char c : code.substr(1)) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
    }
    // "F12" gives 0x70 + 12 - 1 = 0x7B. "F25" is out of range, and the test for a leading zero
    // turns away "F05".
    return number >= 1 && number <= 24 && code[1] != '0' ? 0x70 + number - 1 : 0;
}

}  // namespace

// A key at "KeyQ" that types "a" gives 0x41, following the layout. "Numpad1" typing "1" skips that
// rule and gets 0x61 from the table, not the 0x31 of the digit row.
int VirtualKeyOfKeyEvent(std::string_view code, std::string_view key) {
    // The keypad's digits are keys of their own, as they are to the system.
    if (code.substr(0, 6) != "Numpad")
        if (const int layout = LetterOrDigit(key)) return layout;
    // Reached when the key's text is no ASCII letter or digit, so the position decides: "Digit1"
    // with Shift may type "!" and still gives 0x31, and "KeyQ" typing a Cyrillic letter gives
    // 0x51.
    if (code.size() == 4 && code.substr(0, 3) == "Key") return LetterOrDigit(code.substr(3));
    if (code.size() == 6 && code.substr(0, 5) == "Digit") return LetterOrDigit(code.substr(5));
    if (const int function = FunctionKey(code)) return function;
    for (const auto& [name, virtualKey] : NamedCodes)
        if (name == code) return virtualKey;
    return 0;
}
