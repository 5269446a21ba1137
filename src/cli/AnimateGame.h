// The game that morv-cli's pictures come from: the real game sequence on a headless screen,
// driven as a user drives the window. The PASTE key pastes the position, the AUTO key
// resolves it, and every frame is composed by the game's own drawing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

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
    // One more frame with these keys (virtual-key codes) held.
    void StepWith(const std::vector<int32_t>& keys);
    const Settings& Config() const { return Setup; }
    GameContext& Context() const;

    // The back buffer as the last frame composed it.
    const Surface& Picture() const { return BackBuffer; }
    // The field with its walls and floor, hidden rows included: (width + 2) x (height + 3)
    // cells from the buffer's top-left corner, cut to the buffer.
    PixelRect FieldArea() const;
    // The chain count and the score with their labels: eight cells of screen row 3 right of
    // the next box, cut to the buffer.
    PixelRect CounterArea() const;
    // The field area with the counters in a row of cells under it, on the background; as wide
    // as the wider of the two.
    Surface CaptionedField() const;
    // Frames composed so far, Paste's included.
    int32_t Frames() const { return FrameCount; }

  private:
    class Keys;
    class Clipboard;

    void Compose(const std::vector<int32_t>& keys);

    Settings Setup;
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

// One pair of a sequence to play: its kinds and where it is put, as search reports it.
struct PlayedPair {
    int32_t Pivot = 4;
    int32_t Other = 4;
    int32_t Column = 0;    // the pivot's column when the pair locks
    int32_t Rotation = 0;  // 0 the other piece above, 1 left, 2 below, 3 right
};

// What of each frame an animation or a still keeps, and how its time goes.
struct ChainPictures {
    bool FieldOnly = false;  // the field with its walls and floor, hidden rows included
    bool Caption = false;    // with the counters under the field (with FieldOnly)
    FrameRecorder::Timing Timing;
};

// The part of the last composed picture that `how` keeps.
Surface KeptPicture(const AnimateGame& game, const ChainPictures& how);

// Records what `how` keeps of the frames a game composes.
class ChainRecorder {
  public:
    ChainRecorder(const AnimateGame& game, const ChainPictures& how);
    // The picture the game composed last, as the frame it is.
    void Add();
    // The animation, its last picture shown until game frame endFrame and then held.
    FrameRecorder Finish(int32_t endFrame);

  private:
    const AnimateGame& Game;
    ChainPictures How;
    bool Composed;     // the captioned field, composed apart for every frame
    Surface Captioned;
    FrameRecorder Recorder;
};

// Pastes, presses AUTO and records every frame until the run has settled, as `how` says. A
// position that does not resolve gives its one picture. None when the run does not settle
// within LongestRun. progress, when given, hears the frames composed so far now and then.
std::optional<FrameRecorder> RecordChain(AnimateGame& game, const ChainPictures& how,
                                         const std::function<void(int32_t frames)>& progress = {});

// Pastes, then plays the pairs in as a player does after the Start key: each pair dealt in
// its turn, steered to its column and rotation, dropped, and its chain resolved; records every
// frame until the last pair's chain has settled. None, with a reason, when a pair cannot be
// steered there, the game ends first, or the run does not settle within LongestRun.
std::optional<FrameRecorder> RecordPlacements(AnimateGame& game, const std::vector<PlayedPair>& pairs,
                                              const ChainPictures& how, std::string& error,
                                              const std::function<void(int32_t frames)>& progress = {});

struct FieldOptions;

// The game of render and animate: the field from the options, the other settings at their
// defaults, the sheet named on the command line or, when sheetPath is empty, the default one
// beside the program, and the code argument to paste. Null after a message to err when the
// code does not decode or the sheet cannot be read.
std::unique_ptr<AnimateGame> PictureGame(const FieldOptions& options, const std::string& codeArgument,
                                         const std::string& sheetPath, std::ostream& err);
