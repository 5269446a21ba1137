// The fixed keys of the study additions, F3 to F9. They are not in the settings file; a key
// that the user has bound to one of the game's own actions keeps that action, and the
// addition then has no key.
#pragma once

#include <array>
#include <cstdint>

#include "config/Settings.h"

namespace StudyKey {
enum Value : int {
    CopyShareText,  // F3
    Hint,           // F4
    ExportPicture,  // F5
    ExportChain,    // F6
    StepBack,       // F7
    AutoSpeed,      // F8
    Readouts,       // F9
    Count
};

// The virtual-key code of each key: F3 is 0x72, F9 0x78.
inline constexpr int FirstCode = 0x72;

// The code an addition reads, 0 (no key) when a binding of the settings uses it.
inline std::array<int, Count> Codes(const Settings& settings) {
    const int bound[] = {settings.Up,    settings.Down, settings.Left,  settings.Right, settings.RotateL,
                         settings.RotateR, settings.Start, settings.Reset, settings.Step,  settings.Auto,
                         settings.Undo,  settings.Redo, settings.Copy,  settings.Paste};
    std::array<int, Count> codes{};
    for (int i = 0; i < Count; ++i) {
        codes[static_cast<size_t>(i)] = FirstCode + i;
        for (const int code : bound) {
            if (code == FirstCode + i) codes[static_cast<size_t>(i)] = 0;
        }
    }
    return codes;
}
}  // namespace StudyKey
