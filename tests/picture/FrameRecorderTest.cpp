// Frames of 60 per second into animation frames: merging, changed rectangles, and delays in
// hundredths that carry their remainder and never fall under what browsers honour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture/FrameRecorder.h"

namespace {

// A 4 x 3 picture filled with one colour, with pixel (x, y) set to another.
Surface Picture(uint32_t fill, int32_t x = -1, int32_t y = -1, uint32_t colour = 0) {
    Surface picture(4, 3, fill);
    if (x >= 0) picture.At(x, y) = colour;
    return picture;
}

std::vector<int32_t> Delays(const FrameRecorder& recorder) {
    std::vector<int32_t> delays;
    for (const RecordedFrame& frame : recorder.Frames()) delays.push_back(frame.DelayHundredths);
    return delays;
}

}  // namespace

TEST(FrameRecorderTest, TimeOfAFrameIsRoundedToTheNearestHundredth) {
    const std::vector<std::pair<int32_t, int64_t>> cases = {{0, 0},  {1, 2},   {2, 3},    {3, 5},
                                                            {6, 10}, {59, 98}, {60, 100}, {61, 102}};
    for (const auto& [frame, hundredths] : cases)
        EXPECT_EQ(FrameRecorder::HundredthsAt(frame), hundredths) << frame;
}

TEST(FrameRecorderTest, IdenticalFramesMergeAndDelaysAddUpToTheWholeTime) {
    struct Case {
        const char* Name;
        std::vector<int> Pictures;  // one picture id per game frame
        std::vector<int32_t> Delays;
        std::vector<int32_t> FirstFrames;
    };
    const std::vector<Case> cases = {
        {"one still frame", {0}, {2 + 100}, {0}},
        {"a still run", {0, 0, 0, 0, 0, 0}, {10 + 100}, {0}},
        // 0, 3.3, 6.7 hundredths: the remainders are carried, not lost.
        {"every second frame changes", {0, 0, 1, 1, 2, 2}, {3, 4, 3 + 100}, {0, 2, 4}},
        {"back to a picture already shown", {0, 0, 0, 1, 0, 0}, {5, 2, 3 + 100}, {0, 3, 4}},
        // Frames of 1/60 s would take 2, 1, 2 hundredths in turn: each takes 2, those after
        // start late, and the last gives the time back.
        {"every frame changes", {0, 1, 2, 3, 4, 5, 6}, {2, 2, 2, 2, 2, 2, 100}, {0, 1, 2, 3, 4, 5, 6}},
        {"a blink of one frame is shown", {0, 1, 0, 0, 0, 0}, {2, 2, 6 + 100}, {0, 1, 2}},
        {"a fast stretch, then a still one catches up",
         {0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {2, 2, 2, 2, 2, 2, 2, 2, 14 + 100},
         {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FrameRecorder recorder({0, 0, 4, 3});
        for (size_t i = 0; i < c.Pictures.size(); ++i) {
            const int id = c.Pictures[i];
            recorder.Add(Picture(Rgb(10, 20, 30), id % 4, id / 4, Rgb(200, 0, static_cast<uint32_t>(id))),
                         static_cast<int32_t>(i));
        }
        recorder.Finish(static_cast<int32_t>(c.Pictures.size()), 100);
        EXPECT_EQ(Delays(recorder), c.Delays);
        std::vector<int32_t> firstFrames;
        int32_t total = 0;
        for (const RecordedFrame& frame : recorder.Frames()) {
            firstFrames.push_back(frame.FirstFrame);
            EXPECT_GE(frame.StartHundredths, FrameRecorder::HundredthsAt(frame.FirstFrame)) << "never early";
            total += frame.DelayHundredths;
        }
        EXPECT_EQ(firstFrames, c.FirstFrames);
        EXPECT_EQ(total, FrameRecorder::HundredthsAt(static_cast<int32_t>(c.Pictures.size())) + 100);
    }
}

TEST(FrameRecorderTest, LaterFramesKeepOnlyTheChangedRectangleWithTheRestShowingThrough) {
    FrameRecorder recorder({0, 0, 4, 3});
    Surface first = Picture(Rgb(1, 2, 3));
    Surface second = first;
    second.At(1, 0) = Rgb(9, 9, 9);
    second.At(2, 2) = Rgb(8, 8, 8);
    recorder.Add(first, 0);
    recorder.Add(second, 3);
    recorder.Finish(6, 0);
    const std::vector<RecordedFrame>& frames = recorder.Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].Area.Width, 4);
    EXPECT_EQ(frames[0].Area.Height, 3);
    EXPECT_EQ(frames[0].Pixels, first.Pixels);
    const PixelRect& area = frames[1].Area;
    EXPECT_EQ((std::vector<int32_t>{area.X, area.Y, area.Width, area.Height}),
              (std::vector<int32_t>{1, 0, 2, 3}));
    const uint32_t u = FrameRecorder::Unchanged | Rgb(1, 2, 3);
    EXPECT_EQ(frames[1].Pixels, (std::vector<uint32_t>{Rgb(9, 9, 9), u, u, u, u, Rgb(8, 8, 8)}));
    // Colours are counted as stored: 12 of the first picture, the two new ones once.
    EXPECT_EQ(recorder.Colours().size(), 3u);
    EXPECT_EQ(recorder.Colours().at(Rgb(1, 2, 3)), 12u);
}

TEST(FrameRecorderTest, KeepsOnlyTheCutOfEachPicture) {
    FrameRecorder recorder({1, 1, 2, 2});
    Surface picture(4, 4, Rgb(5, 5, 5));
    picture.At(0, 0) = Rgb(7, 7, 7);  // outside the cut: no change seen
    recorder.Add(Surface(4, 4, Rgb(5, 5, 5)), 0);
    recorder.Add(picture, 5);
    picture.At(2, 2) = Rgb(6, 6, 6);
    recorder.Add(picture, 10);
    recorder.Finish(12, 0);
    ASSERT_EQ(recorder.Frames().size(), 2u);
    EXPECT_EQ(recorder.Width(), 2);
    EXPECT_EQ(recorder.Frames()[0].Pixels.size(), 4u);
    EXPECT_EQ(recorder.Frames()[1].FirstFrame, 10);
    EXPECT_EQ(recorder.Frames()[1].Area.X, 1);
    EXPECT_EQ(recorder.Frames()[1].Area.Y, 1);
}

TEST(FrameRecorderTest, ABlinkBackToThePictureBeforeCostsNoSecondRectangle) {
    FrameRecorder recorder({0, 0, 4, 3});
    const Surface on = Picture(Rgb(1, 1, 1), 2, 1, Rgb(9, 9, 9));
    const Surface off = Picture(Rgb(1, 1, 1));
    for (int32_t frame = 0; frame < 5; ++frame) recorder.Add(frame % 2 == 0 ? on : off, frame);
    recorder.Finish(5, 0);
    const std::vector<RecordedFrame>& frames = recorder.Frames();
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_FALSE(frames[0].RestoresBefore) << "nothing before the first frame";
    EXPECT_TRUE(frames[1].RestoresBefore);
    EXPECT_EQ(frames[2].Pixels, std::vector<uint32_t>{FrameRecorder::Unchanged | Rgb(1, 1, 1)});
    EXPECT_FALSE(frames[2].RestoresBefore);
    EXPECT_EQ(frames[3].Area.Width, 1) << "the blink again: its one pixel";
    EXPECT_TRUE(frames[3].RestoresBefore);
}

// A change in two places far apart, as a group erased in the field and the score beside it,
// is two rectangles shown one after the other; changes close together stay one rectangle.
TEST(FrameRecorderTest, ChangesFarApartAreTwoRectanglesAndNearOnesOne) {
    FrameRecorder recorder({0, 0, 200, 100});
    Surface picture(200, 100, Rgb(1, 1, 1));
    recorder.Add(picture, 0);
    for (int32_t y = 70; y < 80; ++y)
        for (int32_t x = 10; x < 20; ++x) picture.At(x, y) = Rgb(2, 2, 2);
    for (int32_t x = 170; x < 190; ++x) picture.At(x, 5) = Rgb(3, 3, 3);
    recorder.Add(picture, 6);
    for (int32_t x = 10; x < 80; ++x) picture.At(x, 50) = Rgb(4, 4, 4);
    for (int32_t x = 82; x < 150; ++x) picture.At(x, 60) = Rgb(4, 4, 4);
    recorder.Add(picture, 12);
    recorder.Finish(60, 0);
    const std::vector<RecordedFrame>& frames = recorder.Frames();
    ASSERT_EQ(frames.size(), 4u);
    const auto area = [](const RecordedFrame& frame) {
        return std::vector<int32_t>{frame.Area.X, frame.Area.Y, frame.Area.Width, frame.Area.Height};
    };
    EXPECT_EQ(area(frames[1]), (std::vector<int32_t>{10, 70, 10, 10}));
    EXPECT_EQ(area(frames[2]), (std::vector<int32_t>{170, 5, 20, 1}));
    EXPECT_EQ(area(frames[3]), (std::vector<int32_t>{10, 50, 140, 11}));
    // The second rectangle follows the first as soon as a viewer shows it.
    EXPECT_EQ(frames[2].StartHundredths, frames[1].StartHundredths + FrameRecorder::ShortestDelay);
    EXPECT_EQ(frames[3].StartHundredths, FrameRecorder::HundredthsAt(12));
}

// The lead holds the first picture longer and the speed shortens the game's time; the hold
// comes on top, unchanged by the speed.
TEST(FrameRecorderTest, LeadAndSpeedMoveTheFramesAndNotTheHold) {
    const auto delays = [](const FrameRecorder::Timing& timing) {
        FrameRecorder recorder({0, 0, 2, 1});
        Surface picture(2, 1, Rgb(1, 1, 1));
        recorder.Add(picture, 0);
        picture.At(0, 0) = Rgb(2, 2, 2);
        recorder.Add(picture, 30);
        picture.At(1, 0) = Rgb(3, 3, 3);
        recorder.Add(picture, 90);
        recorder.Finish(120, timing);
        std::vector<int32_t> out;
        for (const RecordedFrame& frame : recorder.Frames()) out.push_back(frame.DelayHundredths);
        return out;
    };
    EXPECT_EQ(delays({0, 0, 1.0}), (std::vector<int32_t>{50, 100, 50}));
    EXPECT_EQ(delays({100, 50, 1.0}), (std::vector<int32_t>{100, 100, 150}));
    EXPECT_EQ(delays({0, 0, 2.0}), (std::vector<int32_t>{25, 50, 25}));
    EXPECT_EQ(delays({10, 20, 0.25}), (std::vector<int32_t>{220, 400, 210}));
}
