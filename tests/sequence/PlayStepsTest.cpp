// The steps between turns: Falling settles, Dying erases and scores, Appearing deals the
// next pair or ends the game. Every timing is counted in frames.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/GameHarness.h"

namespace {

using namespace Game::Sequence;
using Rows = std::vector<std::string>;

// A start with nothing to drop or erase: one update of Falling, one of Dying, then on.
TEST(PlaySteps, ASettledStartPassesFallingAndDyingInOneUpdateEach) {
    enum class Start { Key, Play, Auto };
    struct Case {
        const char* Name;
        Start How;
        const char* AfterDying;
    };
    for (const Case& c : {Case{"Start key", Start::Key, "Appearing"}, Case{"PLAY", Start::Play, "Appearing"},
                          Case{"AUTO", Start::Auto, "Waiting"}}) {
        SCOPED_TRACE(c.Name);
        GameHarness game;
        game.Build(0);
        game.SetRows({"1.2..."});
        const auto queue = game.Queue();
        if (c.How == Start::Key) {
            game.Tap(InputButton::Start);
        } else if (c.How == Start::Play) {
            game.ClickPanel(PanelIndex::Play);
        } else {
            // Nothing can change, so AUTO is not offered; the step logic must still come
            // straight back when it is.
            game.Panel().Items[PanelIndex::Auto].Enabled = true;
            game.ClickPanel(PanelIndex::Auto);
        }
        EXPECT_EQ(game.StepName(), "Falling");
        game.Step();
        EXPECT_EQ(game.StepName(), "Dying");
        game.Step();
        EXPECT_EQ(game.StepName(), c.AfterDying);
        EXPECT_EQ(game.Rows(1), Rows{"1.2..."});
        EXPECT_EQ(game.Queue(), queue);
        // A settled start opens no history node.
        EXPECT_EQ(game.Record().Current, game.Record().Root.get());
    }
}

// A fall, an erasure of four 1s, a second fall, an erasure of four 2s as chain 2.
const Rows ChainOfTwo = {
    "2.....",  // floats over the empty row below
    "......", "2.....", "2.....", "12....", "111...",
};

TEST(PlaySteps, AutoResolvesAChainWithItsScoresAndStopsOnceSettled) {
    GameHarness game;
    game.Build(0);
    game.SetRows(ChainOfTwo);
    ASSERT_TRUE(game.Enabled(PanelIndex::Auto));
    const auto queue = game.Queue();

    game.ClickPanel(PanelIndex::Auto);
    ASSERT_EQ(game.StepName(), "Falling");
    // One row to fall (2 frames), then a bounce of 26; the 29th update finds all at rest.
    EXPECT_EQ(game.StepUntilStep("Dying"), 29);
    EXPECT_EQ(game.Rows(6), (Rows{"......", "2.....", "2.....", "2.....", "12....", "111..."}));
    // The erasure: erase frames 0..51, then the 53rd update erases; the new Falling step
    // has already dropped what stood on the erased pieces.
    EXPECT_EQ(game.StepUntilStep("Falling"), 53);
    EXPECT_EQ(game.TheField().Chain, 1);
    EXPECT_EQ(game.TheField().Score, 40);
    EXPECT_EQ(game.Rows(4), (Rows{"......", "2.....", "2.....", "22...."}));

    EXPECT_EQ(game.StepUntilStep("Dying"), 2 * 2 + 26 + 1);
    ASSERT_EQ(game.StepUntilStep("Falling"), 53);
    // Chain 2 earns the chain bonus 8: 8 x 4 pieces x 10.
    EXPECT_EQ(game.TheField().Chain, 2);
    EXPECT_EQ(game.TheField().Score, 40 + 320);
    EXPECT_EQ(game.Rows(14), Rows(14, "......"));

    // Nothing left to fall or erase: Falling and Dying pass in one update each, and the
    // game is back in Waiting without dealing a pair.
    EXPECT_EQ(game.StepUntilStep("Waiting"), 2);
    EXPECT_EQ(game.Queue(), queue);
    EXPECT_EQ(game.Source().Active, nullptr);
    EXPECT_EQ(game.TheField().Chain, 2);
    EXPECT_TRUE(game.Enabled(PanelIndex::Undo));
    EXPECT_FALSE(game.Enabled(PanelIndex::Auto));

    // The settling fall is one history node, the chain that it set off another.
    game.ClickPanel(PanelIndex::Undo);
    EXPECT_EQ(game.Rows(6), (Rows{"......", "2.....", "2.....", "2.....", "12....", "111..."}));
    EXPECT_EQ(game.TheField().Chain, 0);
    EXPECT_EQ(game.TheField().Score, 0);
    game.Step();
    game.ClickPanel(PanelIndex::Undo);
    EXPECT_EQ(game.Rows(6), ChainOfTwo);
    EXPECT_EQ(game.Record().Current, game.Record().Root.get());
}

// The score stops at the 32-bit maximum; the history keeps only what was really added, so
// an undo gives back the score from before.
TEST(PlaySteps, AnErasureNearTheScoreLimitAddsOnlyWhatFits) {
    GameHarness game;
    game.Build(0);
    game.SetRows({"1111.."});
    const int32_t before = std::numeric_limits<int32_t>::max() - 10;
    game.TheField().Score = before;
    game.ClickPanel(PanelIndex::Auto);
    ASSERT_GT(game.StepUntilStep("Waiting"), 0);
    EXPECT_EQ(game.TheField().Score, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(game.Record().Current->ScoreDelta, 10);

    game.ClickPanel(PanelIndex::Undo);
    EXPECT_EQ(game.TheField().Score, before);
    EXPECT_EQ(game.Rows(1), Rows{"1111.."});
}

TEST(PlaySteps, AppearingRaisesTheNextPairForFourteenUpdatesAndDealsItInTheFifteenth) {
    GameHarness game;
    game.Build(0);
    game.Tap(InputButton::Start);
    ASSERT_EQ(game.StepUntilStep("Appearing"), 2);

    const std::vector<int32_t> rise = {0, 0, 0, 0, -1, -1, -2, -2, -3, -3, -4, -4, -5, -5};
    std::vector<int32_t> seen;
    for (size_t update = 0; update < rise.size(); ++update) {
        // Appearing does not read the Start key.
        if (update == 5) game.Hold(InputButton::Start);
        game.Step();
        game.Release(InputButton::Start);
        ASSERT_EQ(game.StepName(), "Appearing");
        seen.push_back(game.Source().Queue[0]->YOffset);
    }
    EXPECT_EQ(seen, rise);

    game.Step();
    ASSERT_EQ(game.StepName(), "Moving");
    // Dealt at the spawn column, half a cell above row 0; its slot is empty until the
    // queue advances in Moving's first update.
    ASSERT_NE(game.Source().Active, nullptr);
    const ActivePair& pair = *game.Source().Active;
    EXPECT_EQ(pair.X, 2);
    EXPECT_EQ(pair.Y, 0);
    EXPECT_EQ(pair.Pieces->Pivot, 5);
    EXPECT_EQ(pair.Pieces->Other, 7);
    EXPECT_EQ(pair.Pieces->YOffset, -1);
    EXPECT_EQ(game.Source().Queue[0], nullptr);
    EXPECT_TRUE(game.Enabled(PanelIndex::Stop));
    EXPECT_FALSE(game.Context().Cursor->Enabled);
}

TEST(PlaySteps, ABlockedSpawnCellEndsTheGameAfterTheFifteenUpdatesOfAppearing) {
    GameHarness game;
    game.Build(0);
    // Stones never erase, so nothing but the spawn column (2) is in the way.
    const Rows full(12, "..x...");
    game.SetRows(full);
    const auto queue = game.Queue();

    game.ClickPanel(PanelIndex::Play);
    ASSERT_EQ(game.StepUntilStep("Appearing"), 2);
    EXPECT_EQ(game.StepUntilStep("Waiting"), 15);
    EXPECT_EQ(game.Rows(12), full);
    EXPECT_EQ(game.Queue(), queue);
    EXPECT_EQ(game.Source().Queue[0]->YOffset, 0);
    EXPECT_EQ(game.Source().Active, nullptr);
    EXPECT_TRUE(game.Enabled(PanelIndex::Play));
    EXPECT_FALSE(game.Enabled(PanelIndex::Stop));
}

TEST(PlaySteps, AStopDuringTheEraseAnimationKeepsTheGroupUnmarkedAndOffersStepAndAuto) {
    GameHarness game;
    game.Build(0);
    const Rows group = {"1.....", "111..."};
    game.SetRows(group);
    game.ClickPanel(PanelIndex::Play);
    ASSERT_EQ(game.StepUntilStep("Dying"), 1);
    game.Step(10);
    ASSERT_EQ(game.StepName(), "Dying");
    ASSERT_TRUE(game.TheField().CellAt(0, 11).Erasing);

    // STOP ends the erasure at once.
    game.ClickPanel(PanelIndex::Stop);
    ASSERT_EQ(game.StepName(), "Waiting");
    EXPECT_EQ(game.Rows(2), group);
    for (const auto& [x, y] : {std::pair{0, 10}, {0, 11}, {1, 11}, {2, 11}}) {
        EXPECT_FALSE(game.TheField().CellAt(x, y).Erasing);
        EXPECT_EQ(game.TheField().CellAt(x, y).Frame, 0);
    }
    EXPECT_EQ(game.TheField().Chain, 0);
    EXPECT_EQ(game.TheField().Score, 0);
    EXPECT_TRUE(game.Enabled(PanelIndex::Step));
    EXPECT_TRUE(game.Enabled(PanelIndex::Auto));
}

TEST(PlaySteps, AStopDuringAFallLetsThePiecesLandAndThenWaits) {
    GameHarness game;
    game.Build(0);
    game.SetRows({"1.....", "......", "......", "111..."});
    game.Tap(InputButton::Start);
    ASSERT_EQ(game.StepName(), "Falling");
    game.Step(2);
    game.Tap(InputButton::Start);
    ASSERT_EQ(game.StepName(), "Falling");
    ASSERT_TRUE(game.StepAs<Falling>()->StopRequested);

    // The piece lands (4 frames of fall, 26 of bounce) and no erasure follows, although
    // it completes a group of four.
    EXPECT_EQ(game.StepUntilStep("Waiting"), 31 - 3);
    EXPECT_EQ(game.Rows(2), (Rows{"1.....", "111..."}));
    EXPECT_EQ(game.TheField().Chain, 0);
}

}  // namespace
