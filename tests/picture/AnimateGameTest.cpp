// The pictures of morv-cli are the game's own: the frames the headless window composes when
// a position is pasted and AUTO clicked, cut to the field when asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/AnimateGame.h"
#include "field/Field.h"
#include "support/GameHarness.h"
#include "support/TestSheet.h"
#include "tools/FieldCode.h"

namespace {

// The clipboard text of a position given as rows from the top hidden row down.
std::string ClipboardTextOf(const std::vector<std::string>& rows, int32_t width = 6, int32_t height = 12) {
    CodeGrid grid(width, height + 2);
    const size_t top = static_cast<size_t>(height + 2) - rows.size();
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t x = 0; x < rows[r].size(); ++x)
            grid.Cells[(top + r) * static_cast<size_t>(width) + x] = Picture::KindOf(rows[r][x]);
    std::string code;
    EncodeFieldCode(grid, code);
    return "[" + code + "]";
}

// The sheet as it was before the harness built its mask: the masked pixels transparent again.
Surface RawSheetOf(const GameHarness& harness) {
    Surface raw = harness.Sheet;
    for (size_t i = 0; i < raw.Pixels.size(); ++i)
        if (harness.Mask.Pixels[i] == White) raw.Pixels[i] = TransparentColour;
    return raw;
}

// Every frame of the window: PASTE pressed, then AUTO, then nothing until Waiting is back.
std::vector<Surface> WindowFrames(GameHarness& harness, const std::string& text) {
    std::vector<Surface> frames;
    harness.Clip.Set(text);
    harness.Tap(InputButton::Paste);
    frames.push_back(harness.BackBuffer);
    harness.Tap(InputButton::Auto);
    frames.push_back(harness.BackBuffer);
    while (harness.StepName() != "Waiting") {
        harness.Step();
        frames.push_back(harness.BackBuffer);
        if (frames.size() > 5000) break;
    }
    return frames;
}

// Whether two pictures are alike, naming the first pixel that is not.
testing::AssertionResult Same(const Surface& actual, const Surface& expected) {
    if (actual.Width != expected.Width || actual.Height != expected.Height)
        return testing::AssertionFailure() << "size differs";
    for (size_t i = 0; i < actual.Pixels.size(); ++i)
        if (actual.Pixels[i] != expected.Pixels[i])
            return testing::AssertionFailure() << "pixel (" << i % static_cast<size_t>(actual.Width) << ", "
                                               << i / static_cast<size_t>(actual.Width) << ") differs";
    return testing::AssertionSuccess();
}

// The recorded frames drawn over each other, as a viewer shows them.
std::vector<Surface> Shown(const FrameRecorder& recording) {
    std::vector<Surface> pictures;
    Surface canvas(recording.Width(), recording.Height());
    Surface before;
    bool restore = false;
    for (const RecordedFrame& frame : recording.Frames()) {
        if (restore) canvas = before;
        restore = frame.RestoresBefore;
        if (restore) before = canvas;
        for (int32_t y = 0; y < frame.Area.Height; ++y)
            for (int32_t x = 0; x < frame.Area.Width; ++x)
                canvas.At(frame.Area.X + x, frame.Area.Y + y) =
                    frame.Pixels[static_cast<size_t>(y * frame.Area.Width + x)] & 0xFFFFFFu;
        pictures.push_back(canvas);
    }
    return pictures;
}

const std::vector<std::string> OneStep = {"1111.."};
// A fall, an erasure, a fall, a second erasure.
const std::vector<std::string> TwoSteps = {"22....", "12....", "12....", "1.....", "1....."};

}  // namespace

TEST(AnimateGameTest, FramesAreTheWindowsOwnPixelForPixelWithTrueDelays) {
    struct Case {
        const char* Name;
        std::vector<std::string> Rows;
        size_t WindowFrames;  // paste, AUTO and the run until Waiting
    };
    // One erasure: the paste, AUTO, one update of Falling, 53 of Dying, then Falling and
    // Dying once more find nothing. Two: the falls with their bounces add their frames.
    for (const Case& c : {Case{"one step", OneStep, 58}, Case{"two steps", TwoSteps, 176}}) {
        SCOPED_TRACE(c.Name);
        GameHarness harness;
        harness.Build();
        const std::string text = ClipboardTextOf(c.Rows);
        AnimateGame game(harness.Config, RawSheetOf(harness), text);
        const std::vector<Surface> window = WindowFrames(harness, text);
        EXPECT_EQ(window.size(), c.WindowFrames);

        const std::optional<FrameRecorder> recording = RecordChain(game, ChainPictures{false, false, {100}});
        ASSERT_TRUE(recording);
        ASSERT_EQ(game.Frames(), static_cast<int32_t>(window.size()));
        const std::vector<RecordedFrame>& frames = recording->Frames();
        const std::vector<Surface> shown = Shown(*recording);
        int32_t total = 0;
        for (size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(i);
            const RecordedFrame& frame = frames[i];
            // Each picture is the window's, for every frame until the next picture; a change
            // in two places far apart is two rectangles of the same frame, the first of them
            // half the picture.
            const int32_t next = i + 1 < frames.size() ? frames[i + 1].FirstFrame : game.Frames();
            ASSERT_LE(frame.FirstFrame, next);
            for (int32_t k = frame.FirstFrame; k < next; ++k)
                ASSERT_TRUE(Same(shown[i], window[static_cast<size_t>(k)])) << "frame " << k;
            // Shown on time, or a little late where pictures come every frame.
            const int64_t due = FrameRecorder::HundredthsAt(frame.FirstFrame);
            EXPECT_GE(frame.StartHundredths, due);
            EXPECT_LE(frame.StartHundredths, due + 10);
            EXPECT_GE(frame.DelayHundredths, FrameRecorder::ShortestDelay);
            total += frame.DelayHundredths;
        }
        EXPECT_EQ(frames.front().FirstFrame, 0) << "the first frame is the pasted position";
        EXPECT_EQ(total, FrameRecorder::HundredthsAt(game.Frames()) + 100);
        EXPECT_NEAR(total / 100.0, game.Frames() / 60.0 + 1.0, 0.01);
    }
}

TEST(AnimateGameTest, APositionThatDoesNotResolveIsOneFrame) {
    for (const std::vector<std::string>& rows :
         {std::vector<std::string>{"123..."}, std::vector<std::string>{}}) {
        GameHarness harness;
        harness.Build();
        const std::string text = ClipboardTextOf(rows);
        AnimateGame game(harness.Config, RawSheetOf(harness), text);
        const std::optional<FrameRecorder> recording = RecordChain(game, ChainPictures{true, false, {50}});
        ASSERT_TRUE(recording);
        ASSERT_EQ(recording->Frames().size(), 1u);
        EXPECT_EQ(recording->Frames()[0].DelayHundredths, 2 + 50);
        harness.Clip.Set(text);
        harness.Tap(InputButton::Paste);
        EXPECT_EQ(Shown(*recording)[0].Pixels[0], harness.BackBuffer.Pixels[0]);
    }
}

TEST(AnimateGameTest, TheFieldAloneIsCutFromTheComposedPicture) {
    // Every pixel of this sheet names its origin. A colour piece in the top hidden row and
    // one at the bottom left, as the editor shows them after a paste.
    Settings settings;
    settings.KeyNames.Build();
    std::vector<std::string> rows(14, "......");
    rows[0] = "..3...";
    rows[13] = "1.....";
    AnimateGame game(settings, TestSheet::MakeRawSheet(7, 22, 16, 16), ClipboardTextOf(rows));
    game.Paste();
    const PixelRect area = game.FieldArea();
    ASSERT_EQ((std::vector<int32_t>{area.X, area.Y, area.Width, area.Height}),
              (std::vector<int32_t>{0, 0, 128, 240}));
    Surface cut(area.Width, area.Height);
    for (int32_t y = 0; y < area.Height; ++y)
        for (int32_t x = 0; x < area.Width; ++x) cut.At(x, y) = game.Picture().At(x, y);

    ExpectedPicture expected(16, 16, 128, 240, 7 * 16, 22 * 16);
    expected.Cell(2, 21, 3, 0);  // the hidden piece in its hidden-row sprite, no side walls there
    expected.Cell(0, 0, 1, 13);  // the piece at rest, unlinked
    for (int32_t row = 2; row <= 14; ++row) {
        expected.Cell(5, 1, 0, row);
        expected.Cell(5, 1, 7, row);
    }
    for (int32_t column = 1; column <= 6; ++column) expected.Cell(5, 1, column, 14);
    EXPECT_TRUE(SamePicture(cut, expected));
}
