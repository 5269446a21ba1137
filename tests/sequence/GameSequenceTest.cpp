// The game sequence as a whole: how it starts, when a step change takes effect, and how
// it is destroyed.
#include <gtest/gtest.h>

#include "support/GameHarness.h"

namespace {

using namespace Game::Sequence;

TEST(GameSequence, StartsWaitingInEditModeOnAnEmptyFieldAndStaysSoWithoutCommands) {
    GameHarness game;
    game.Build(0);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(game.StepName(), "Waiting");
        EXPECT_EQ(game.Rows(14), std::vector<std::string>(14, "......"));
        EXPECT_EQ(game.TheField().TopMode, TopOpen);
        EXPECT_TRUE(game.Context().Cursor->Enabled);
        EXPECT_FALSE(game.Enabled(PanelIndex::Stop));
        EXPECT_TRUE(game.Enabled(PanelIndex::Play));
        EXPECT_TRUE(game.Enabled(PanelIndex::Reset));
        // An empty field can neither fall nor erase, and the history holds only its root.
        EXPECT_FALSE(game.Enabled(PanelIndex::Step));
        EXPECT_FALSE(game.Enabled(PanelIndex::Auto));
        EXPECT_FALSE(game.Enabled(PanelIndex::Undo));
        EXPECT_FALSE(game.Enabled(PanelIndex::Redo));
        game.Step(20);
    }
    // The seed is the pair source's: seed 0 with four colours deals (5, 7), (7, 6), ...
    EXPECT_EQ(game.TheField().Seed, 0u);
    EXPECT_EQ(game.Queue()[0], std::make_pair(5, 7));
    EXPECT_EQ(game.Queue()[1], std::make_pair(7, 6));
    EXPECT_EQ(game.Record().Current, game.Record().Root.get());
}

TEST(GameSequence, TheNewStepActsInTheFrameOfTheChangeAndUpdatesFromTheNext) {
    GameHarness game;
    game.Build(0);
    game.SetRows({"1.....", "......"});
    // The middle of hidden cell (0, -2) on screen: the plain background while editing, a
    // wall once play hides the top. The harness's sheet paints cell (c, r) (40c, 10r, 99).
    const auto hiddenCellColour = [&game] { return game.BackBuffer.At(16 + 8, 8); };
    game.Step();
    EXPECT_EQ(hiddenCellColour(), Rgb(200, 0, 99));

    game.Hold(InputButton::Start);
    game.Step();
    EXPECT_EQ(hiddenCellColour(), Rgb(200, 10, 99));
    // The Falling step's constructor has already dropped the piece and set play mode, and
    // the top mode is back to hidden, all in the frame of the key press.
    ASSERT_EQ(game.StepName(), "Falling");
    EXPECT_EQ(game.Rows(2), (std::vector<std::string>{"......", "1....."}));
    EXPECT_EQ(game.TheField().CellAt(0, 11).FallOffset, 2);
    EXPECT_TRUE(game.Enabled(PanelIndex::Stop));
    EXPECT_FALSE(game.Enabled(PanelIndex::Play));
    EXPECT_FALSE(game.Context().Cursor->Enabled);
    EXPECT_EQ(game.TheField().TopMode, TopHidden);

    // Its first update is in the next frame: one half cell of the fall.
    game.Release(InputButton::Start);
    game.Step();
    EXPECT_EQ(game.TheField().CellAt(0, 11).FallOffset, 1);
}

TEST(GameSequence, ShowsTopDecidesTheTopModeOfPlay) {
    GameHarness game;
    game.Config.ShowsTop = true;
    game.Build(0);
    EXPECT_EQ(game.TheField().TopMode, TopOpen);
    game.Tap(InputButton::Start);
    EXPECT_EQ(game.TheField().TopMode, TopShown);
}

TEST(GameSequence, DestroyingLeavesTheHandleEmptyWithOrWithoutAGame) {
    GameSequenceHandle none;
    DestroyGameSequence(none);
    EXPECT_EQ(none, nullptr);

    GameHarness game;
    game.Build(7);
    ASSERT_NE(game.Game, nullptr);
    // Destroyed in the middle of a turn, with a pair under control.
    game.Tap(InputButton::Start);
    ASSERT_GT(game.StepUntilStep("Moving"), 0);
    DestroyGameSequence(game.Game);
    EXPECT_EQ(game.Game, nullptr);
}

}  // namespace
