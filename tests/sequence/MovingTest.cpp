// The pair under control from the deal to its placement: steering, gravity, the lock
// delay, a stop, and the tear of a pair that lands on uneven ground.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/GameHarness.h"

namespace {

using namespace Game::Sequence;
using Rows = std::vector<std::string>;

// Starts play on the current position and runs until the first pair is dealt; Moving's
// first update is the next frame.
void StartAndDeal(GameHarness& game) {
    game.Tap(InputButton::Start);
    ASSERT_GT(game.StepUntilStep("Moving"), 0);
}

ActivePair& Controlled(GameHarness& game) {
    return *game.Source().Active;
}

TEST(Moving, KeysSteerThePairWithTheirRepeatRules) {
    struct Case {
        const char* Name;
        std::vector<InputButton::Value> Keys;
        int HeldFrames;
        int32_t X;
        int32_t Rotation;
        int32_t RotationAnim;
    };
    const std::vector<Case> cases = {
        {"Left pressed", {InputButton::Left}, 1, 1, 0, 0},
        // One column at once, nothing for 7 frames, then one every second frame.
        {"Right held 10 frames", {InputButton::Right}, 10, 4, 0, 0},
        {"Right held 11 frames", {InputButton::Right}, 11, 5, 0, 0},
        {"Right held against the wall", {InputButton::Right}, 30, 5, 0, 0},
        {"Left and Right together", {InputButton::Left, InputButton::Right}, 10, 2, 0, 0},
        {"RotateL pressed", {InputButton::RotateL}, 1, 2, 1, -7},
        {"RotateR pressed", {InputButton::RotateR}, 1, 2, 3, 7},
        // A held turn key turns once; the animation runs back by one a frame.
        {"RotateL held", {InputButton::RotateL}, 5, 2, 1, -3},
        {"RotateL and RotateR pressed together", {InputButton::RotateL, InputButton::RotateR}, 1, 2, 1, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GameHarness game;
        game.Build(0);
        StartAndDeal(game);
        for (InputButton::Value key : c.Keys) game.Hold(key);
        game.Step(c.HeldFrames);
        ASSERT_EQ(game.StepName(), "Moving");
        EXPECT_EQ(Controlled(game).X, c.X);
        EXPECT_EQ(Controlled(game).Rotation, c.Rotation);
        EXPECT_EQ(Controlled(game).RotationAnim, c.RotationAnim);
    }
}

TEST(Moving, ASidewaysMoveIsShownAsAOneFrameSlide) {
    GameHarness game;
    game.Build(0);
    StartAndDeal(game);
    game.Tap(InputButton::Left);
    EXPECT_EQ(Controlled(game).X, 1);
    EXPECT_EQ(Controlled(game).Pieces->XOffset, 1);
    game.Step();
    EXPECT_EQ(Controlled(game).Pieces->XOffset, 0);
}

// Down held from the deal: half a row per frame to row 11, then two pushes against the
// floor spend 30 each and lock the pair. With gravity off the pair waits for the keys.
TEST(Moving, DownHeldToTheFloorLocksAfterTwoPushes) {
    for (int32_t gravity : {1, 0}) {
        SCOPED_TRACE(gravity);
        GameHarness game;
        game.Config.Gravity = gravity;
        game.Build(0);
        StartAndDeal(game);
        if (gravity == 0) {
            game.Step(100);
            EXPECT_EQ(Controlled(game).Y, 0);
        }
        game.Hold(InputButton::Down);
        // 1 frame to finish the entry half step, 22 to go down 11 rows, 2 pushes.
        EXPECT_EQ(game.StepUntilStep("Tearing"), 1 + 22 + 2);
        EXPECT_EQ(Controlled(game).Y, 11);
        EXPECT_EQ(Controlled(game).DropRows, 0);
    }
}

TEST(Moving, HoldingUpRefillsTheLockDelayAndLiftsThePairToTheTopHiddenRowItMayEnter) {
    GameHarness game;
    game.Build(0);
    StartAndDeal(game);
    game.Hold(InputButton::Down);
    ASSERT_GT(game.StepUntil([&] { return game.StepAs<Moving>()->LockTimer < 60; }), 0);
    EXPECT_EQ(game.StepAs<Moving>()->LockTimer, 30);
    game.Release(InputButton::Down);
    game.Hold(InputButton::Up);
    game.Step(300);
    ASSERT_EQ(game.StepName(), "Moving");
    EXPECT_EQ(Controlled(game).Y, -1);
    EXPECT_EQ(game.StepAs<Moving>()->LockTimer, 60);
}

// Turns are still allowed with the budget at exactly 0, sideways moves are not; a pair that
// locks while its turn is still animating is placed once the animation is over.
TEST(Moving, TheSpentBudgetStopsSidewaysMovesAtZeroAndTurnsBelowZero) {
    GameHarness game;
    game.Build(0);
    StartAndDeal(game);
    // Gravity brings the pair onto the floor; each blocked fall then spends 2.
    ASSERT_GT(game.StepUntil([&] { return game.StepAs<Moving>()->LockTimer < 60; }), 0);
    game.Step(28);
    ASSERT_EQ(game.StepAs<Moving>()->LockTimer, 2);

    game.Tap(InputButton::RotateL);  // turns, then the blocked fall spends the rest
    ASSERT_EQ(game.StepName(), "Moving");
    EXPECT_EQ(game.StepAs<Moving>()->LockTimer, 0);
    EXPECT_TRUE(game.StepAs<Moving>()->Locked);
    EXPECT_EQ(Controlled(game).Rotation, 1);

    game.Hold(InputButton::Left);
    game.Tap(InputButton::RotateR);  // at 0: the turn back is made, Left does nothing
    game.Release(InputButton::Left);
    EXPECT_EQ(Controlled(game).Rotation, 0);
    EXPECT_EQ(Controlled(game).X, 2);
    EXPECT_EQ(game.StepAs<Moving>()->LockTimer, -2);

    game.Tap(InputButton::RotateL);  // below 0: no turn
    EXPECT_EQ(Controlled(game).Rotation, 0);
    EXPECT_EQ(Controlled(game).RotationAnim, 6);
    // Placed in the first costly frame with the animation over.
    EXPECT_EQ(game.StepUntilStep("Tearing"), 6);
    ASSERT_GT(game.StepUntilStep("Dying"), 0);
    EXPECT_EQ(game.Rows(2), (Rows{"..4...", "..2..."}));
}

// In a well one column wide a turn cannot be made: the first press arms the flip, the
// second swaps the pieces. A flip restarts the wait for the next fall, so flipping every
// six frames keeps the pair at the top.
TEST(Moving, FlippingInAWellPostponesTheAutomaticFall) {
    GameHarness game;
    game.Build(0);
    game.SetRows(Rows(12, ".x.x.."));
    StartAndDeal(game);
    game.Tap(InputButton::RotateL);
    EXPECT_TRUE(Controlled(game).FlipArmed);
    EXPECT_EQ(Controlled(game).Rotation, 0);
    game.Step(2);
    game.Tap(InputButton::RotateL);
    EXPECT_EQ(Controlled(game).Rotation, 2);
    EXPECT_EQ(Controlled(game).Y, -1);
    EXPECT_EQ(game.StepAs<Moving>()->GravityCounter, 1);

    for (int press = 0; press < 40; ++press) {
        game.Step(2);
        game.Tap(InputButton::RotateL);
    }
    ASSERT_EQ(game.StepName(), "Moving");
    EXPECT_LE(Controlled(game).Y, 0);
    EXPECT_LT(game.StepAs<Moving>()->GravityCounter, 8);
}

// The first pair (pivot 5, other 7) turned left lies across columns 1 and 2; a stone under
// column 1 holds the other piece, so the pivot tears off and drops one row.
const Rows StoneUnderColumnOne = {".x...."};

void SteerOntoTheStone(GameHarness& game) {
    game.Build(0);
    game.SetRows(StoneUnderColumnOne);
    StartAndDeal(game);
    game.Tap(InputButton::RotateL);
    ASSERT_GT(game.StepUntil([&] { return game.StepAs<Moving>()->LockTimer < 60; }), 0);
}

TEST(Moving, ARestingPairLocksAfterThirtyBlockedFallsAndTearsOnUnevenGround) {
    GameHarness game;
    SteerOntoTheStone(game);
    game.TheField().Chain = 3;  // the count left from the last chain
    // The first blocked fall spends 2 of 60; every later frame tries again.
    EXPECT_EQ(game.StepAs<Moving>()->LockTimer, 58);
    EXPECT_EQ(Controlled(game).Y, 10);
    EXPECT_EQ(Controlled(game).Rotation, 1);
    EXPECT_EQ(game.StepUntilStep("Tearing"), 29);
    EXPECT_FALSE(Controlled(game).PivotLanded);
    EXPECT_TRUE(Controlled(game).OtherLanded);
    EXPECT_EQ(Controlled(game).DropRows, 1);

    // The drop of one row ends at frame 9 of the tear, its landing 15 frames later, and
    // the pair is placed in the update after that.
    EXPECT_EQ(game.StepUntil([&] { return game.StepAs<Tearing>()->DropDone; }), 10);
    EXPECT_EQ(Controlled(game).DropOffset, 16);
    EXPECT_EQ(game.StepUntilStep("Dying"), 16);
    EXPECT_EQ(game.Rows(2), (Rows{".4....", ".x2..."}));
    EXPECT_EQ(game.Source().Active, nullptr);
    EXPECT_EQ(game.TheField().Chain, 0);
    EXPECT_EQ(game.Record().Current->ChainDelta, -3);
    EXPECT_EQ(game.Record().Current->PairsDrawn, 1);
}

TEST(Moving, AStopInTheFrameThePairWouldLockWinsAndReturnsThePairToTheQueue) {
    GameHarness game;
    SteerOntoTheStone(game);
    game.Step(28);
    ASSERT_EQ(game.StepName(), "Moving");
    game.Tap(InputButton::Start);
    ASSERT_EQ(game.StepName(), "Waiting");
    EXPECT_EQ(game.Rows(2), (Rows{"......", ".x...."}));
    EXPECT_EQ(game.Queue()[0], std::make_pair(5, 7));
    EXPECT_EQ(game.Source().Active, nullptr);
}

TEST(Moving, AStopDuringTheTearStillPlacesThePairAndThenWaits) {
    GameHarness game;
    SteerOntoTheStone(game);
    ASSERT_GT(game.StepUntilStep("Tearing"), 0);
    game.Step(3);
    game.ClickPanel(PanelIndex::Stop);
    ASSERT_EQ(game.StepName(), "Tearing");
    EXPECT_TRUE(game.StepAs<Tearing>()->StopRequested);
    EXPECT_EQ(game.StepUntilStep("Waiting"), 26 - 4);
    EXPECT_EQ(game.Rows(2), (Rows{".4....", ".x2..."}));
    EXPECT_TRUE(game.Enabled(PanelIndex::Undo));
}

// A stop puts the queue back exactly as before the deal, so the next start deals the same
// pair and the same queue after it, whether the stop came in Moving's first frame or later.
TEST(Moving, AStopReturnsThePairSoThatTheNextStartDealsTheSameAgain) {
    GameHarness reference;
    reference.Build(5);
    const auto queueBefore = reference.Queue();
    StartAndDeal(reference);
    const std::pair<int32_t, int32_t> dealt{Controlled(reference).Pieces->Pivot,
                                            Controlled(reference).Pieces->Other};
    reference.Step();
    const auto queueDuring = reference.Queue();

    for (int stopAt : {1, 20}) {
        SCOPED_TRACE(stopAt);
        GameHarness game;
        game.Build(5);
        StartAndDeal(game);
        game.Step(stopAt - 1);
        game.Tap(InputButton::Start);
        ASSERT_EQ(game.StepName(), "Waiting");
        EXPECT_EQ(game.Queue(), queueBefore);
        EXPECT_EQ(game.Source().NextIndex, 8);
        for (const std::unique_ptr<Pair>& slot : game.Source().Queue) {
            EXPECT_EQ(slot->XOffset, 0);
            EXPECT_EQ(slot->YOffset, 0);
        }
        EXPECT_EQ(game.Rows(14), Rows(14, "......"));

        game.Step();
        StartAndDeal(game);
        EXPECT_EQ(std::make_pair(Controlled(game).Pieces->Pivot, Controlled(game).Pieces->Other), dealt);
        game.Step();
        EXPECT_EQ(game.Queue(), queueDuring);
    }
}

// The counters of a pair left in play for years stop at their maximum.
TEST(Moving, FrameCountersDoNotOverflow) {
    GameHarness game;
    game.Config.Gravity = 0;
    game.Build(0);
    StartAndDeal(game);
    game.Step(20);
    Moving& moving = *game.StepAs<Moving>();
    moving.Frames = std::numeric_limits<int32_t>::max();
    moving.GravityCounter = std::numeric_limits<int32_t>::max();
    game.Step(2);
    EXPECT_EQ(moving.Frames, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(moving.GravityCounter, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(game.Source().Queue[0]->XOffset, 0);
    EXPECT_EQ(game.Source().Queue[0]->YOffset, 0);
}

}  // namespace
