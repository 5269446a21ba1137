// Turns the pictures a game composes, one per frame at 60 frames a second, into the frames
// of an animation: a part of each picture is kept, consecutive identical pictures become one
// frame, every frame after the first keeps only the rectangle that changed, and each frame's
// delay is counted in hundredths of a second with the remainder carried, so the delays add
// up to the frames' true time.
#pragma once

#include <cstdint>
#include <vector>

#include "picture/Palette.h"
#include "shell/Surface.h"

struct PixelRect {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

struct RecordedFrame {
    // Where the frame goes in the animation's picture; the first frame covers all of it.
    PixelRect Area;
    // Area.Width x Area.Height pixels, row by row, 0x00RRGGBB; with the Unchanged bit where
    // the picture before has the same colour, so that an encoder may let it show through.
    std::vector<uint32_t> Pixels;
    // The game frame whose picture this is; the picture stays until the next frame's.
    int32_t FirstFrame = 0;
    // When the animation shows it, in hundredths of a second: the game frame's time, or a
    // little later where the pictures before came faster than ShortestDelay allows.
    int64_t StartHundredths = 0;
    int32_t DelayHundredths = 0;
    // After its delay the frame's area goes back to what it showed before the frame: a
    // blink costs one changed rectangle instead of two.
    bool RestoresBefore = false;
};

class FrameRecorder {
  public:
    static constexpr uint32_t Unchanged = 0x01000000u;
    // Browsers show a delay of 0 or 1 hundredth as a tenth of a second, which would slow the
    // falls and blinks of a 60-frames-a-second animation several times over. So no picture
    // is shown for less than this: where pictures change every frame, each is shown for this
    // long and the ones after start a little late, until a picture that stays longer gives
    // the time back. Every picture is shown, and the whole still lasts its true time.
    static constexpr int32_t ShortestDelay = 2;

    // cut: the part of every composed picture that is kept, inside the picture.
    explicit FrameRecorder(PixelRect cut);

    // The picture composed in game frame `frame`; frames come in increasing order, the
    // first being shown from time 0.
    void Add(const Surface& composed, int32_t frame);
    // How the game's time becomes the animation's.
    struct Timing {
        int32_t HoldHundredths = 0;  // the last picture stays this much longer
        int32_t LeadHundredths = 0;  // the first picture stays this much longer
        double Speed = 1.0;          // game frames go by this many times faster (above 0)
    };

    // Ends the animation: the last picture stays until game frame endFrame, then for
    // the hold (at least ShortestDelay in all, however late it started).
    void Finish(int32_t endFrame, int32_t holdHundredths) { Finish(endFrame, Timing{holdHundredths}); }
    void Finish(int32_t endFrame, const Timing& timing);

    // The time of game frame `frame`, rounded to hundredths of a second, at a speed.
    static int64_t HundredthsAt(int32_t frame, double speed = 1.0);

    int32_t Width() const { return Cut.Width; }
    int32_t Height() const { return Cut.Height; }
    const std::vector<RecordedFrame>& Frames() const { return Recorded; }
    // How often each colour occurs in the stored pixels.
    const Palette::Histogram& Colours() const { return Histogram; }

  private:
    // Records rows top to bottom of the composed picture, which differ from Shown there, as
    // the picture of gameFrame: one rectangle, or two when that is much smaller (true).
    bool Record(const Surface& composed, int32_t gameFrame, int32_t top, int32_t bottom);
    // Records the changes inside area as two rectangles either side of its widest unchanged
    // columns when they are much smaller than area; false, recording nothing, otherwise.
    bool SplitChange(const Surface& composed, int32_t gameFrame, const PixelRect& area);
    // Stores the area of the composed picture as a frame (all of it for the first).
    void Store(const Surface& composed, int32_t gameFrame, const PixelRect& area, bool first);

    PixelRect Cut;
    Surface Shown;   // the animation's picture after the recorded frames
    Surface Before;  // the picture the last frame was drawn over, where they differ...
    // ...which is rows LastTop to LastBottom; elsewhere Before is Shown.
    int32_t LastTop = 0;
    int32_t LastBottom = -1;
    bool CanRestore = false;  // the last frame may go back to Before
    std::vector<RecordedFrame> Recorded;
    Palette::Histogram Histogram;
};
