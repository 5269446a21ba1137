#include "shell/InputState.h"

#include <limits>

#include "config/Settings.h"
#include "platform/Platform.h"
#include "study/StudyKeys.h"

void InputState::Sample(bool inFront, const Settings& settings, const Platform::KeySource& keys) {
    // The virtual-key code each slot samples, indexed by InputButton; code 0 is no key.
    const std::array<int, InputButton::Count> codes = {
        0,  // None
        settings.Up,
        settings.Down,
        settings.Left,
        settings.Right,
        settings.RotateL,
        settings.RotateR,
        settings.Start,
        0x01,  // MouseLeft
        0x02,  // MouseRight
        settings.Reset,
        settings.Step,
        settings.Auto,
        settings.Undo,
        settings.Redo,
        settings.Copy,
        settings.Paste,
    };

    std::array<bool, InputButton::Count> raw{};
    if (inFront) {
        for (size_t slot = 0; slot < raw.size(); ++slot)
            raw[slot] = codes[slot] != 0 && keys.IsDown(codes[slot]);
    }

    // Opposite directions cancel; a single horizontal direction wins over a vertical one.
    if (raw[InputButton::Up] && raw[InputButton::Down]) raw[InputButton::Up] = raw[InputButton::Down] = false;
    if (raw[InputButton::Left] && raw[InputButton::Right])
        raw[InputButton::Left] = raw[InputButton::Right] = false;
    const bool horizontal = raw[InputButton::Left] || raw[InputButton::Right];
    if (raw[InputButton::Down] && horizontal) raw[InputButton::Down] = false;
    if (raw[InputButton::Up] && horizontal) raw[InputButton::Up] = false;

    for (size_t slot = 0; slot < raw.size(); ++slot) {
        Pressed[slot] = raw[slot] && !Held[slot];
        Held[slot] = raw[slot];
        // Held for over a year of frames the count stays at its largest value.
        if (!raw[slot]) {
            HeldFrames[slot] = 0;
        } else if (HeldFrames[slot] < std::numeric_limits<int32_t>::max()) {
            ++HeldFrames[slot];
        }
    }

    static_assert(std::tuple_size_v<decltype(StudyHeld)> == StudyKey::Count);
    const std::array<int, StudyKey::Count> studyCodes = StudyKey::Codes(settings);
    for (size_t key = 0; key < StudyHeld.size(); ++key) {
        const bool down = inFront && studyCodes[key] != 0 && keys.IsDown(studyCodes[key]);
        StudyPressed[key] = down && !StudyHeld[key];
        StudyHeld[key] = down;
    }

    // Read also in the background; kept in window pixels, unclipped, as the readers expect.
    int32_t x = 0;
    int32_t y = 0;
    if (!keys.CursorPosition(x, y)) x = y = 0;
    MouseX = x;
    MouseY = y;
}
