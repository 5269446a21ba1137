// The bound keys, both mouse buttons and the cursor, sampled once per frame. Readers read
// the fields during the update and never write them.
#pragma once

#include <array>
#include <cstdint>

struct Settings;
namespace Platform {
class KeySource;
}

namespace InputButton {
enum Value : int {
    None = 0,
    Up,
    Down,
    Left,
    Right,
    RotateL,
    RotateR,
    Start,
    MouseLeft,
    MouseRight,
    Reset,
    Step,
    Auto,
    Undo,
    Redo,
    Copy,
    Paste,
    Count  // 17
};
}

struct InputState {
    explicit InputState(int32_t scale) : Scale(scale) {}

    // One sample: the bindings are taken from settings each time; inFront false reads every
    // slot as up (the mouse position is still read).
    void Sample(bool inFront, const Settings& settings, const Platform::KeySource& keys);

    int32_t Scale;
    std::array<bool, InputButton::Count> Held{};
    std::array<int32_t, InputButton::Count> HeldFrames{};
    std::array<bool, InputButton::Count> Pressed{};
    // The study additions' keys (study/StudyKeys.h), apart from the 17 slots so that the game
    // reads exactly what it always read.
    std::array<bool, 7> StudyHeld{};
    std::array<bool, 7> StudyPressed{};
    int32_t MouseX = 0;  // window client pixels (buffer pixels x Scale)
    int32_t MouseY = 0;
};
