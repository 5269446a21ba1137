/*
 * Answers whether a Windows virtual-key code is down, from SDL's keyboard and mouse state, and
 * gives the cursor relative to the window. TargetOfVirtualKey turns a code into scancodes or a
 * mouse-button mask, and IsDownIn tests that target against the state it is handed. SdlKeySource
 * holds the state: Refresh pumps SDL's events and stores it, and IsDown reads what is stored
 * without refreshing. CursorPosition asks SDL at each call instead of using the stored values.
 */
#include "shell/sdl/SdlKeySource.h"

namespace {

KeyTarget Key(SDL_Scancode first, SDL_Scancode second = SDL_SCANCODE_UNKNOWN) {
    KeyTarget target;
    target.First = first;
    target.Second = second;
    return target;
}

KeyTarget Mouse(Uint32 buttons) {
    KeyTarget target;
    target.MouseButtons = buttons;
    return target;
}

}  // namespace

// Codes in consecutive runs are mapped by their offset from the first code of the run; the switch
// takes the rest one by one.
KeyTarget TargetOfVirtualKey(int vk) {
    // '7' becomes SDLK_7, then the key that carries it in the current layout. If the layout has
    // none, SDL returns SDL_SCANCODE_UNKNOWN, which IsDownIn skips.
    if (vk >= '0' && vk <= '9') return Key(SDL_GetScancodeFromKey(SDLK_0 + (vk - '0')));
    // Virtual keys use capital letters but SDL's key codes use small ones, hence the base SDLK_a:
    // 'C' gives SDLK_a + 2, which is SDLK_c.
    if (vk >= 'A' && vk <= 'Z') return Key(SDL_GetScancodeFromKey(SDLK_a + (vk - 'A')));
    if (vk >= 0x60 && vk <= 0x69) {  // numeric keypad 0..9
        // SDL places keypad 0 after keypad 9, so 0 cannot share the offset of the others: 0x69
        // gives KP_1 + 8, which is KP_9.
        return Key(vk == 0x60 ? SDL_SCANCODE_KP_0
                              : static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + (vk - 0x61)));
    }
    // Two runs, because SDL's scancode for F13 does not follow F12: 0x7B gives F1 + 11, which is
    // F12, and 0x7C starts again at F13.
    if (vk >= 0x70 && vk <= 0x7B) return Key(static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (vk - 0x70)));
    if (vk >= 0x7C && vk <= 0x87) return Key(static_cast<SDL_Scancode>(SDL_SCANCODE_F13 + (vk - 0x7C)));
    switch (vk) {
        case 0x01: return Mouse(SDL_BUTTON_LMASK);
        case 0x02: return Mouse(SDL_BUTTON_RMASK);
        case 0x04: return Mouse(SDL_BUTTON_MMASK);
        case 0x05: return Mouse(SDL_BUTTON_X1MASK);
        case 0x06: return Mouse(SDL_BUTTON_X2MASK);
        case 0x08: return Key(SDL_SCANCODE_BACKSPACE);
        case 0x09: return Key(SDL_SCANCODE_TAB);
        case 0x0C: return Key(SDL_SCANCODE_CLEAR);
        // One virtual key stands for both Enter keys, so either one reads as down.
        case 0x0D: return Key(SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER);
        case 0x10: return Key(SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT);
        case 0x11: return Key(SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL);
        case 0x12: return Key(SDL_SCANCODE_LALT, SDL_SCANCODE_RALT);
        case 0x13: return Key(SDL_SCANCODE_PAUSE);
        case 0x14: return Key(SDL_SCANCODE_CAPSLOCK);
        case 0x15: return Key(SDL_SCANCODE_LANG1);  // kana / hangul
        case 0x19: return Key(SDL_SCANCODE_LANG2);  // kanji / hanja
        case 0x1B: return Key(SDL_SCANCODE_ESCAPE);
        case 0x1C: return Key(SDL_SCANCODE_INTERNATIONAL4);  // convert
        case 0x1D: return Key(SDL_SCANCODE_INTERNATIONAL5);  // non-convert
        case 0x20: return Key(SDL_SCANCODE_SPACE);
        case 0x21: return Key(SDL_SCANCODE_PAGEUP);
        case 0x22: return Key(SDL_SCANCODE_PAGEDOWN);
        case 0x23: return Key(SDL_SCANCODE_END);
        case 0x24: return Key(SDL_SCANCODE_HOME);
        case 0x25: return Key(SDL_SCANCODE_LEFT);
        case 0x26: return Key(SDL_SCANCODE_UP);
        case 0x27: return Key(SDL_SCANCODE_RIGHT);
        case 0x28: return Key(SDL_SCANCODE_DOWN);
        case 0x29: return Key(SDL_SCANCODE_SELECT);
        case 0x2B: return Key(SDL_SCANCODE_EXECUTE);
        case 0x2C: return Key(SDL_SCANCODE_PRINTSCREEN);
        case 0x2D: return Key(SDL_SCANCODE_INSERT);
        case 0x2E: return Key(SDL_SCANCODE_DELETE);
        case 0x2F: return Key(SDL_SCANCODE_HELP);
        case 0x5B: return Key(SDL_SCANCODE_LGUI);
        case 0x5C: return Key(SDL_SCANCODE_RGUI);
        case 0x5D: return Key(SDL_SCANCODE_APPLICATION);
        case 0x5F: return Key(SDL_SCANCODE_SLEEP);
        case 0x6A: return Key(SDL_SCANCODE_KP_MULTIPLY);
        case 0x6B: return Key(SDL_SCANCODE_KP_PLUS);
        case 0x6C: return Key(SDL_SCANCODE_KP_COMMA);  // separator
        case 0x6D: return Key(SDL_SCANCODE_KP_MINUS);
        case 0x6E: return Key(SDL_SCANCODE_KP_PERIOD);
        case 0x6F: return Key(SDL_SCANCODE_KP_DIVIDE);
        case 0x90: return Key(SDL_SCANCODE_NUMLOCKCLEAR);
        case 0x91: return Key(SDL_SCANCODE_SCROLLLOCK);
        // From here to 0xA5 each side of a modifier has its own code, so only that side is read,
        // unlike 0x10 to 0x12 above.
        case 0xA0: return Key(SDL_SCANCODE_LSHIFT);
        case 0xA1: return Key(SDL_SCANCODE_RSHIFT);
        case 0xA2: return Key(SDL_SCANCODE_LCTRL);
        case 0xA3: return Key(SDL_SCANCODE_RCTRL);
        case 0xA4: return Key(SDL_SCANCODE_LALT);
        case 0xA5: return Key(SDL_SCANCODE_RALT);
        case 0xA6: return Key(SDL_SCANCODE_AC_BACK);
        case 0xA7: return Key(SDL_SCANCODE_AC_FORWARD);
        case 0xA8: return Key(SDL_SCANCODE_AC_REFRESH);
        case 0xA9: return Key(SDL_SCANCODE_AC_STOP);
        case 0xAA: return Key(SDL_SCANCODE_AC_SEARCH);
        case 0xAB: return Key(SDL_SCANCODE_AC_BOOKMARKS);
        case 0xAC: return Key(SDL_SCANCODE_AC_HOME);
        case 0xAD: return Key(SDL_SCANCODE_MUTE);
        case 0xAE: return Key(SDL_SCANCODE_VOLUMEDOWN);
        case 0xAF: return Key(SDL_SCANCODE_VOLUMEUP);
        case 0xB0: return Key(SDL_SCANCODE_AUDIONEXT);
        case 0xB1: return Key(SDL_SCANCODE_AUDIOPREV);
        case 0xB2: return Key(SDL_SCANCODE_AUDIOSTOP);
        case 0xB3: return Key(SDL_SCANCODE_AUDIOPLAY);
        case 0xB4: return Key(SDL_SCANCODE_MAIL);
        case 0xB5: return Key(SDL_SCANCODE_MEDIASELECT);
        case 0xB6: return Key(SDL_SCANCODE_COMPUTER);
        case 0xB7: return Key(SDL_SCANCODE_CALCULATOR);
        // The punctuation keys, at their places on a US keyboard.
        case 0xBA: return Key(SDL_SCANCODE_SEMICOLON);
        case 0xBB: return Key(SDL_SCANCODE_EQUALS);
        case 0xBC: return Key(SDL_SCANCODE_COMMA);
        case 0xBD: return Key(SDL_SCANCODE_MINUS);
        case 0xBE: return Key(SDL_SCANCODE_PERIOD);
        case 0xBF: return Key(SDL_SCANCODE_SLASH);
        case 0xC0: return Key(SDL_SCANCODE_GRAVE);
        case 0xDB: return Key(SDL_SCANCODE_LEFTBRACKET);
        case 0xDC: return Key(SDL_SCANCODE_BACKSLASH);
        case 0xDD: return Key(SDL_SCANCODE_RIGHTBRACKET);
        case 0xDE: return Key(SDL_SCANCODE_APOSTROPHE);
        case 0xE2: return Key(SDL_SCANCODE_NONUSBACKSLASH);
        default: return KeyTarget{};
    }
}

bool IsDownIn(int virtualKey, const Uint8* keyboard, int keyCount, Uint32 mouseButtons) {
    const KeyTarget target = TargetOfVirtualKey(virtualKey);
    // A key's target has mask 0 and so never matches here; a mouse target has no scancodes and so
    // never matches in the loop below.
    if ((target.MouseButtons & mouseButtons) != 0) return true;
    for (const SDL_Scancode key : {target.First, target.Second}) {
        // The unknown scancode is 0, a valid index, so it has to be ruled out by name. The
        // keyCount test keeps the index inside the array.
        if (key != SDL_SCANCODE_UNKNOWN && keyboard != nullptr && key < keyCount && keyboard[key] != 0)
            return true;
    }
    return false;
}

// Refreshing here gives IsDown a keyboard array and button state before the owner's first Refresh.
SdlKeySource::SdlKeySource(SDL_Window* window) : Window(window) {
    Refresh();
}

void SdlKeySource::Refresh() {
    // Pumping updates SDL's state but leaves the events queued, so the frame loop's SDL_PollEvent
    // still receives them.
    SDL_PumpEvents();
    // The array belongs to SDL and must not be freed. It is live: pumping events elsewhere changes
    // what IsDown reads, whereas MouseButtons is a copy that stays as it was until the next
    // Refresh.
    Keyboard = SDL_GetKeyboardState(&KeyCount);
    MouseButtons = SDL_GetMouseState(nullptr, nullptr);
}

bool SdlKeySource::IsDown(int virtualKey) const {
    return IsDownIn(virtualKey, Keyboard, KeyCount, MouseButtons);
}

bool SdlKeySource::CursorPosition(int32_t& x, int32_t& y) const {
    // Over the window (or while a held button captures the mouse) SDL's own position is
    // exact, kept up by every motion event. Its global position is cached between the
    // server's raw input events, which some X servers send only for button presses.
    if (Window != nullptr && SDL_GetMouseFocus() == Window) {
        int localX = 0;
        int localY = 0;
        SDL_GetMouseState(&localX, &localY);
        x = localX;
        y = localY;
        return true;
    }
    int globalX = 0;
    int globalY = 0;
    int windowX = 0;
    int windowY = 0;
    SDL_GetGlobalMouseState(&globalX, &globalY);
    // Without a window the origin stays (0, 0), so the result is the position on the desktop.
    if (Window != nullptr) SDL_GetWindowPosition(Window, &windowX, &windowY);
    // A cursor at (500, 300) with the window at (520, 100) gives (-20, 200): left of the client
    // area.
    x = globalX - windowX;
    y = globalY - windowY;
    return true;
}
