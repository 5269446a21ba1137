/*
 * Turns key events, which come at any moment, into a state that the game reads once per frame.
 * Down lasts until the release, while Tapped lasts until Sampled(), so a key pressed and released
 * between two frames is still seen. DownCodes remembers which code each held key was given.
 */
#include "shell/web/WebKeySource.h"

#include <algorithm>

#include "shell/web/WebKeyCodes.h"

namespace {

bool InRange(int virtualKey) {
    return virtualKey >= 1 && virtualKey <= 254;
}

}  // namespace

// The lookup goes by position alone, so a key keeps its first code until released, even if its
// text changes meanwhile because Shift was let go.
int WebKeySource::KeyDown(const std::string& code, const std::string& key) {
    const auto held = std::find_if(DownCodes.begin(), DownCodes.end(),
                                   [&code](const auto& entry) { return entry.first == code; });
    // A held key repeats its down event: it is the same key.
    if (held != DownCodes.end()) return held->second;
    const int virtualKey = VirtualKeyOfKeyEvent(code, key);
    if (virtualKey == 0) return 0;
    DownCodes.emplace_back(code, virtualKey);
    Press(virtualKey);
    return virtualKey;
}

int WebKeySource::KeyUp(const std::string& code) {
    const auto held = std::find_if(DownCodes.begin(), DownCodes.end(),
                                   [&code](const auto& entry) { return entry.first == code; });
    // The release of a key with no recorded press, for instance after ReleaseAll(), changes
    // nothing.
    if (held == DownCodes.end()) return 0;
    const int virtualKey = held->second;
    // The entry must go before the check below, which would otherwise find this key itself and
    // never release it.
    DownCodes.erase(held);
    // Another key still holding the same code (both Enter keys) keeps it down.
    if (std::none_of(DownCodes.begin(), DownCodes.end(),
                     [virtualKey](const auto& entry) { return entry.second == virtualKey; }))
        Release(virtualKey);
    return virtualKey;
}

void WebKeySource::Press(int virtualKey) {
    if (!InRange(virtualKey)) return;
    Down[static_cast<size_t>(virtualKey)] = true;
    Tapped[static_cast<size_t>(virtualKey)] = true;
}

void WebKeySource::Release(int virtualKey) {
    if (InRange(virtualKey)) Down[static_cast<size_t>(virtualKey)] = false;
}

// Needs no matching release: the key reads as down until the next Sampled().
void WebKeySource::Tap(int virtualKey) {
    if (InRange(virtualKey)) Tapped[static_cast<size_t>(virtualKey)] = true;
}

// DownCodes is emptied too, or the next press of such a key would pass for a repeat. Taps not yet
// sampled stay.
void WebKeySource::ReleaseAll() {
    Down.fill(false);
    DownCodes.clear();
}

void WebKeySource::MoveCursor(int32_t x, int32_t y) {
    CursorX = x;
    CursorY = y;
}

// To be called after the frame has read the keys; any earlier and short taps would be lost.
void WebKeySource::Sampled() {
    Tapped.fill(false);
}

bool WebKeySource::IsDown(int virtualKey) const {
    const auto down = [this](int code) {
        return Down[static_cast<size_t>(code)] || Tapped[static_cast<size_t>(code)];
    };
    // The codes for Shift, Control and Alt without a side answer for either side: with 0xA1 down,
    // 0x10 reads as down too.
    switch (virtualKey) {
        case 0x10: return down(0xA0) || down(0xA1) || down(0x10);
        case 0x11: return down(0xA2) || down(0xA3) || down(0x11);
        case 0x12: return down(0xA4) || down(0xA5) || down(0x12);
        default: return InRange(virtualKey) && down(virtualKey);
    }
}

bool WebKeySource::CursorPosition(int32_t& x, int32_t& y) const {
    x = CursorX;
    y = CursorY;
    return true;
}
