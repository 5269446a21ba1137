/*
 * Drives FrameLoop pass by pass against a fake clock and a fake window, so the timing is exact and
 * repeatable. A pass takes a message or, when there is none, may run a frame and then sleeps 1 ms,
 * which is what moves the clock on. The window records each frame's start and flags, and the tests
 * compare the gaps between starts with the expected cadence. DuringFrame lets a test stall the
 * clock or throw from inside a frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

#include "shell/FrameLoop.h"
#include "support/Fakes.h"

namespace {

struct FrameSeen {
    uint32_t Start;  // ms
    bool Drawn;
    bool InFront;
};

// A window whose messages and focus the test sets, recording every frame it is asked for.
class FakeWindow : public FrameWindow {
  public:
    explicit FakeWindow(FakeClock& clock) : Clock(clock) {}

    Message TakeMessage() override {
        // Quit wins over messages still pending.
        if (QuitNow) return Message::Quit;
        if (PendingMessages == 0) return Message::None;
        --PendingMessages;
        return Message::Handled;
    }
    bool InFront() override { return Front; }
    void RunFrame(bool drawn, bool inFront) override {
        // The frame is recorded before the callback runs, so the callback finds its own frame
        // already counted and a frame that throws is still seen.
        Frames.push_back({Clock.Now, drawn, inFront});
        if (DuringFrame) DuringFrame();
    }
    void Destroy() override { ++Destroyed; }

    FakeClock& Clock;
    bool Front = true;
    bool QuitNow = false;
    int PendingMessages = 0;
    int Destroyed = 0;
    std::function<void()> DuringFrame;
    std::vector<FrameSeen> Frames;
};

struct FrameLoopTest : ::testing::Test {
    // Runs passes until the window has seen `count` frames in all (or a limit of passes).
    void RunUntilFrames(FrameLoop& loop, size_t count) {
        // The pass limit turns a loop that never yields a frame into a failure instead of a hang.
        // The count is a total since the window was made, not a number of further frames.
        for (int pass = 0; pass < 1000000 && window.Frames.size() < count; ++pass) ASSERT_TRUE(loop.Pass());
        ASSERT_EQ(window.Frames.size(), count);
    }
    std::vector<uint32_t> Gaps(size_t from, size_t to) const {
        std::vector<uint32_t> gaps;
        // Both ends are frame indexes, so to must be below Frames.size(), and the result holds to
        // - from gaps. Unsigned subtraction keeps a gap right across a clock wrap.
        for (size_t i = from + 1; i <= to; ++i)
            gaps.push_back(window.Frames[i].Start - window.Frames[i - 1].Start);
        return gaps;
    }
    static std::vector<uint32_t> Cadence(uint32_t first, size_t count) {
        std::vector<uint32_t> gaps;
        // Picks where in the 16, 17, 17 round to start: a first of 17 gives 17, 17, 16 and so on.
        size_t index = first == 16 ? 0 : 1;
        for (size_t i = 0; i < count; ++i) gaps.push_back(FrameIntervals[(index + i) % 3]);
        return gaps;
    }

    FakeClock clock;
    // Holds a reference to clock, which therefore has to be declared before it.
    FakeWindow window{clock};
};

}  // namespace

TEST_F(FrameLoopTest, FirstFrameRunsAtOnceEvenInTheBackgroundAndMeasuresSixteen) {
    clock.Now = 123456;
    // Out of front and with runsBackground false, this frame can only come from the rule that the
    // first one always runs.
    window.Front = false;
    FrameLoop loop(clock, window, /*runsBackground=*/false);
    ASSERT_TRUE(loop.Pass());
    ASSERT_EQ(window.Frames.size(), 1u);
    EXPECT_EQ(window.Frames[0].Start, 123456u);
    EXPECT_TRUE(window.Frames[0].Drawn);
    EXPECT_FALSE(window.Frames[0].InFront);
    EXPECT_EQ(loop.Schedule.Intervals[0], 16u);
    EXPECT_EQ(clock.Now, 123457u) << "every pass without a message sleeps 1 ms";
}

TEST_F(FrameLoopTest, FramesComeSeventeenSeventeenSixteenFromTheFirstOn) {
    clock.Now = 1000;
    FrameLoop loop(clock, window, false);
    RunUntilFrames(loop, 31);
    EXPECT_EQ(Gaps(0, 30), Cadence(17, 30));
    for (const FrameSeen& f : window.Frames) EXPECT_TRUE(f.Drawn);
    EXPECT_EQ(window.Frames[30].Start - window.Frames[0].Start, 500u) << "50 ms per three frames";
}

TEST_F(FrameLoopTest, ClockWrapBetweenFramesKeepsTheCadence) {
    // The clock reaches 0 after 41 ms. Frames start 0, 17, 34 and 50 ms in, so the fourth is the
    // first past the wrap, at 9, and the tenth starts at 109.
    clock.Now = 0xFFFFFFFFu - 40;
    FrameLoop loop(clock, window, false);
    RunUntilFrames(loop, 10);
    EXPECT_EQ(Gaps(0, 9), Cadence(17, 9));
    EXPECT_LT(window.Frames[9].Start, 1000u) << "the clock has wrapped";
    for (const FrameSeen& f : window.Frames) EXPECT_TRUE(f.Drawn);
}

TEST_F(FrameLoopTest, LateFrameRunsOnceUndrawnThenSixtyFramesAtSixteenThenTheCadenceReturns) {
    clock.Now = 1000;
    FrameLoop loop(clock, window, false);
    // Frame 5 stalls the machine: frame 6 starts 100 ms after it was due.
    uint32_t due = 0;
    window.DuringFrame = [&] {
        // Six frames recorded means frame 5, counting from 0, is running now. It started at 1000 +
        // 17 + 17 + 16 + 17 + 17 = 1084.
        if (window.Frames.size() != 6) return;
        due = clock.Now + FrameIntervals[static_cast<size_t>(loop.Schedule.CadenceIndex)];
        clock.Now = due + 100 - 1;  // the pass's sleep adds the last millisecond
    };
    RunUntilFrames(loop, 7);
    EXPECT_EQ(window.Frames[6].Start, due + 100);
    EXPECT_FALSE(window.Frames[6].Drawn);

    // 63 more frames cover the sixty short gaps and one full round of the cadence after them.
    RunUntilFrames(loop, 7 + 63);
    EXPECT_EQ(Gaps(6, 66), std::vector<uint32_t>(60, 16u));
    EXPECT_EQ(Gaps(66, 69), (std::vector<uint32_t>{17, 17, 16}));
    for (size_t i = 7; i < window.Frames.size(); ++i) EXPECT_TRUE(window.Frames[i].Drawn) << i;
}

TEST_F(FrameLoopTest, RunsBackgroundKeepsFramesGoingWithEveryInputUp) {
    clock.Now = 1000;
    window.Front = false;
    FrameLoop loop(clock, window, /*runsBackground=*/true);
    RunUntilFrames(loop, 10);
    EXPECT_EQ(Gaps(0, 9), Cadence(17, 9));
    for (const FrameSeen& f : window.Frames) EXPECT_FALSE(f.InFront);
}

TEST_F(FrameLoopTest, BackgroundPausesTheGameAndTheReturnRunsOneFrameUndrawn) {
    clock.Now = 1000;
    FrameLoop loop(clock, window, /*runsBackground=*/false);
    RunUntilFrames(loop, 4);
    window.Front = false;
    // Each of these passes sleeps 1 ms, so about half a second goes by, time enough for some
    // thirty frames if the pause failed.
    for (int pass = 0; pass < 500; ++pass) ASSERT_TRUE(loop.Pass());
    EXPECT_EQ(window.Frames.size(), 4u) << "no frame while in the background";

    window.Front = true;
    // Six in all, so two more after the four from before the pause: the undrawn one at the return
    // and the first drawn one.
    RunUntilFrames(loop, 6);
    EXPECT_FALSE(window.Frames[4].Drawn);
    EXPECT_TRUE(window.Frames[4].InFront);
    EXPECT_EQ(window.Frames[5].Start - window.Frames[4].Start, 16u) << "the schedule restarts at the return";
    EXPECT_TRUE(window.Frames[5].Drawn);
}

TEST_F(FrameLoopTest, MessagesAreHandledBeforeFramesWithoutSleepingAndQuitEndsTheLoop) {
    clock.Now = 1000;
    window.PendingMessages = 3;
    FrameLoop loop(clock, window, false);
    // One pass takes one message, so three passes use them up, and the clock below has not moved
    // because none of them slept. The fourth pass finds no message and runs the first frame.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(loop.Pass());
    EXPECT_TRUE(window.Frames.empty());
    EXPECT_EQ(clock.Now, 1000u);
    ASSERT_TRUE(loop.Pass());
    EXPECT_EQ(window.Frames.size(), 1u);

    window.QuitNow = true;
    RecordingMessages messages;
    // A quit message makes Run return 0 without reporting anything, while an exception makes it
    // return 1.
    EXPECT_EQ(loop.Run(messages), 0);
    EXPECT_TRUE(messages.Shown.empty());
    EXPECT_EQ(window.Destroyed, 0) << "the window destroyed itself before quitting";
}

TEST_F(FrameLoopTest, AnExceptionOutOfAFrameIsReportedAndDestroysTheWindow) {
    struct Case {
        std::function<void()> Throw;
        const char* Text;
    };
    const Case cases[] = {
        {[] { throw std::bad_alloc(); }, OutOfMemoryText},
        {[] { throw std::runtime_error("anything"); }, UnexpectedErrorText},
    };
    for (const Case& c : cases) {
        // A new window and loop for each case start the counts at zero, and since a first frame
        // runs at once, the throw comes in the first pass.
        FakeWindow w(clock);
        w.DuringFrame = c.Throw;
        FrameLoop loop(clock, w, false);
        RecordingMessages messages;
        EXPECT_EQ(loop.Run(messages), 1);
        EXPECT_EQ(messages.Shown, std::vector<std::string>{c.Text});
        EXPECT_EQ(w.Destroyed, 1);
        EXPECT_EQ(w.Frames.size(), 1u) << "the loop is not resumed";
    }
}
