// The game that morv-cli's pictures come from: the real game sequence on a headless screen,
// driven as a user drives the window. The PASTE key pastes the position, the AUTO key
// resolves it, and every frame is composed by the game's own drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "config/Settings.h"
#include "picture/FrameRecorder.h"
#include "platform/Platform.h"
#include "sequence/GameContext.h"
#include "shell/InputState.h"
#include "shell/Screen.h"
#include "shell/Surface.h"

class AnimateGame {
  public:
    // settings: the field, the cell size and the key bindings; the buffer's size is worked
    // out here, uncut by any desktop. sheet: as read from its file (the mask is built here).
    // clipboardText: what PASTE reads, such as "[AIAAJSYg]".
    AnimateGame(const Settings& settings, Surface sheet, const std::string& clipboardText);
    ~AnimateGame();
    AnimateGame(const AnimateGame&) = delete;
    AnimateGame& operator=(const AnimateGame&) = delete;

    // Frame 0: PASTE pressed. The picture shows the pasted position in edit mode.
    void Paste();
    // Whether AUTO is enabled, that is whether anything would fall or erase.
    bool CanResolve() const;
    // One more frame: the first after Paste presses AUTO, the others press nothing.
    void Step();
    // True once the run that AUTO started has come back to Waiting.
    bool Settled() const;

    // The back buffer as the last frame composed it.
    const Surface& Picture() const { return BackBuffer; }
    // The field with its walls and floor, hidden rows included: (width + 2) x (height + 3)
    // cells from the buffer's top-left corner, cut to the buffer.
    PixelRect FieldArea() const;
    // Frames composed so far, Paste's included.
    int32_t Frames() const { return FrameCount; }

  private:
    class Keys;
    class Clipboard;

    void Compose(int32_t virtualKey);

    Settings Config;
    Surface Sheet;
    Surface Mask;
    Surface BackBuffer;
    Surface Background;
    std::unique_ptr<Screen> Display;
    std::unique_ptr<Keys> KeyState;
    std::unique_ptr<Clipboard> PasteText;
    InputState Input{1};
    GameSequenceHandle Game;
    int32_t FrameCount = 0;
};

// The most frames a run is given to settle: an hour of play. Every chain of the largest
// field settles far sooner; this only keeps a fault from running for ever.
inline constexpr int32_t LongestRun = 60 * 60 * 60;

// Pastes, presses AUTO and records every frame until the run has settled, the field alone
// when fieldOnly; the last picture is then held for holdHundredths. A position that does not
// resolve gives its one picture. None when the run does not settle within LongestRun.
std::optional<FrameRecorder> RecordChain(AnimateGame& game, bool fieldOnly, int32_t holdHundredths);

struct FieldOptions;

// The game of render and animate: the field from the options, the other settings at their
// defaults, the sheet named on the command line or, when sheetPath is empty, the default one
// beside the program, and the code argument to paste. Null after a message to err when the
// code does not decode or the sheet cannot be read.
std::unique_ptr<AnimateGame> PictureGame(const FieldOptions& options, const std::string& codeArgument,
                                         const std::string& sheetPath, std::ostream& err);
