// The browser's names of the keys (KeyboardEvent.code, KeyboardEvent.key) as the virtual-key
// codes in which the settings bind them.
#pragma once

#include <string_view>

// The virtual-key code of a key event, 0 when it has none. Letters and digits follow the
// keyboard layout, as virtual keys do: a key whose key text is one letter or digit is that
// letter's or digit's code whatever its position (the keypad aside). Every other key goes by its position
// (code): "ArrowLeft" is 0x25, "ShiftLeft" 0xA0, "F1" 0x70, "Numpad0" 0x60, "Semicolon" 0xBA.
int VirtualKeyOfKeyEvent(std::string_view code, std::string_view key);
