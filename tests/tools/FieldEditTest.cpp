// What mouse edits, RESET and STEP do to the field and the history. Which cell a stroke
// edits in a frame is in EditCursorTest.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "support/GameHarness.h"
#include "support/RulesPicture.h"
#include "tools/EditCursor.h"
#include "tools/History.h"

namespace {

int NodeCount(const History& history) {
    int count = 0;
    for (const HistoryNode* node = history.Root.get(); node != nullptr; node = node->Next.get()) ++count;
    return count;
}

// A click on a panel item and the frame after it, in which the button is up again, so that
// the next press is a new one.
void Click(GameHarness& game, int item) {
    game.ClickPanel(item);
    game.Step();
}

}  // namespace

TEST(PaletteKind, MapsTheNineEntriesAndNothingElse) {
    const std::vector<std::pair<int32_t, int32_t>> cases = {
        {10, 4}, {11, 5}, {12, 6}, {13, 7}, {14, 8}, {15, 0}, {16, 2},
        {17, 3}, {18, 1}, {9, 0},  {19, 0}, {-1, 0}, {0, 0},
    };
    for (const auto& [item, kind] : cases) EXPECT_EQ(PaletteKind(item), kind) << item;
}

// One column of a 3-wide field with its hidden rows, edited in column 0. Every case is
// also undone in one step.
TEST(EditColumn, OverwritesInsertsAndDeletesInOneColumn) {
    struct Case {
        const char* Name;
        int32_t Row;
        int32_t Kind;
        bool Insert;
        bool Left;
        std::vector<std::string> After;
    };
    const std::vector<std::string> before = {
        "Y..",  // -2
        "...",  // -1
        "---",
        "...",  // 0
        "G..", "R..", "#..",
        "R..",  // 4
    };
    const std::vector<Case> cases = {
        {"overwrite", 1, 6, false, true, {"Y..", "...", "---", "...", "B..", "R..", "#..", "R.."}},
        {"overwrite a hidden cell",
         -1,
         3,
         false,
         true,
         {"Y..", "S..", "---", "...", "G..", "R..", "#..", "R.."}},
        // Rows -2..r-1 move up; the piece that was in row -2 is lost.
        {"insert", 2, 6, true, true, {"...", "...", "---", "G..", "R..", "B..", "#..", "R.."}},
        {"insert on the top hidden row",
         -2,
         8,
         true,
         true,
         {"P..", "...", "---", "...", "G..", "R..", "#..", "R.."}},
        // Walls move like anything else.
        {"insert below a wall", 4, 5, true, true, {"...", "...", "---", "G..", "R..", "#..", "R..", "G.."}},
        // The piece at row r goes; everything above moves down; row -2 takes the kind.
        {"delete", 2, 0, true, false, {"...", "Y..", "---", "...", "...", "G..", "#..", "R.."}},
        {"delete the bottom piece",
         4,
         0,
         true,
         false,
         {"...", "Y..", "---", "...", "...", "G..", "R..", "#.."}},
        {"delete on the top hidden row",
         -2,
         0,
         true,
         false,
         {"...", "...", "---", "...", "G..", "R..", "#..", "R.."}},
    };
    for (const Case& c : cases) {
        RulesPicture::Scene scene = RulesPicture::MakeScene(before);
        History history;
        EditColumn(scene.F(), 0, c.Row, true, c.Kind, c.Insert, c.Left, history);
        EXPECT_EQ(RulesPicture::Draw(scene), c.After) << c.Name;
        ASSERT_TRUE(history.StepBack(scene.F())) << c.Name;
        EXPECT_EQ(RulesPicture::Draw(scene), before) << c.Name;
    }
}

TEST(EditColumn, TheStrokesFirstEditOpensTheNodeTheOthersJoin) {
    RulesPicture::Scene scene = RulesPicture::MakeScene({"...", "R..", "R.."});
    History history;
    EditColumn(scene.F(), 1, 2, true, 4, false, true, history);
    // Two insertions into the same column: each cell keeps one change, with its first kind.
    EditColumn(scene.F(), 0, 2, false, 5, true, true, history);
    EditColumn(scene.F(), 0, 2, false, 6, true, true, history);
    EXPECT_EQ(RulesPicture::Draw(scene), (std::vector<std::string>{"R..", "G..", "BR."}));
    // The links are fresh after every edit.
    EditColumn(scene.F(), 0, 1, false, 4, false, true, history);
    EXPECT_EQ(scene.F().CellAt(0, 1).Links, LinkBit::Above);
    EXPECT_EQ(scene.F().CellAt(0, 0).Links, LinkBit::Below);

    EXPECT_EQ(NodeCount(history), 2);
    EXPECT_EQ(history.Current->Changes.size(), 6u);  // (1, 2) and rows -2..2 of column 0
    history.StepBack(scene.F());
    EXPECT_EQ(RulesPicture::Draw(scene), (std::vector<std::string>{"...", "R..", "R.."}));
    EXPECT_FALSE(history.CanUndo());
}

// --- the edits of the Waiting step, in a live game ---

TEST(MouseEdit, ADragPaintsThreeCellsAsOneUndoableStep) {
    GameHarness game;
    game.Build(0);
    game.Hold(InputButton::MouseLeft);
    for (int32_t x : {2, 3, 4}) {
        game.PointAtCell(x, 11);
        game.Step();
    }
    game.Release(InputButton::MouseLeft);
    game.PointAway();
    game.Step();
    EXPECT_EQ(game.Rows(2), (std::vector<std::string>{"......", "..111."}));
    EXPECT_EQ(NodeCount(game.Record()), 2);
    EXPECT_EQ(game.Record().Current->Changes.size(), 3u);
    EXPECT_TRUE(game.Enabled(PanelIndex::Undo));

    Click(game, PanelIndex::Undo);
    EXPECT_EQ(game.Rows(2), (std::vector<std::string>{"......", "......"}));
    EXPECT_TRUE(game.Enabled(PanelIndex::Redo));
}

// A stroke pressed while AUTO runs reaches the editor without a stroke start of its own.
// Its edits must still make a step of their own: not join the chain's node (one UNDO would
// take both back) nor the root (which is never undone).
TEST(MouseEdit, AStrokePressedDuringARunIsItsOwnUndoStep) {
    GameHarness game;
    game.Build(0);
    game.SetRows({"1111.."});
    game.PointAtPanelItem(PanelIndex::Auto);
    game.Tap(InputButton::MouseLeft);
    game.Step();
    game.PointAtCell(5, 11);
    game.Hold(InputButton::MouseLeft);
    game.Step();  // pressed on the grid while it is off
    ASSERT_TRUE(game.Context().Cursor->Dragging);
    ASSERT_NE(game.StepName(), "Waiting");
    ASSERT_GT(game.StepUntilStep("Waiting"), 0);
    game.PointAtCell(5, 10);  // still held, onto another cell
    game.Step();
    game.Release(InputButton::MouseLeft);
    game.PointAway();
    game.Step();
    EXPECT_EQ(game.Rows(2), (std::vector<std::string>{".....1", "......"}));
    EXPECT_EQ(NodeCount(game.Record()), 3);  // root, the chain, the stroke

    Click(game, PanelIndex::Undo);
    EXPECT_EQ(game.Rows(2), (std::vector<std::string>{"......", "......"}));
    Click(game, PanelIndex::Undo);
    EXPECT_EQ(game.Rows(1), (std::vector<std::string>{"1111.."}));
}

TEST(MouseEdit, TheRightButtonErasesWhateverIsSelected) {
    GameHarness game;
    game.Build(0);
    game.SetRows({"2222.."});
    Click(game, PanelIndex::PaletteStone);
    game.Hold(InputButton::MouseRight);
    game.PointAtCell(1, 11);
    game.Step();
    game.PointAtCell(2, 11);
    game.Step();
    game.Release(InputButton::MouseRight);
    game.Step();
    EXPECT_EQ(game.Rows(1), std::vector<std::string>{"2..2.."});
}

TEST(MouseEdit, GridRowsZeroAndOneAreTheHiddenRows) {
    GameHarness game;
    game.Build(0);
    Click(game, PanelIndex::PaletteGarbage);
    for (const auto& [x, y] : std::vector<std::pair<int32_t, int32_t>>{{0, -2}, {5, -1}}) {
        game.PointAtCell(x, y);
        game.Tap(InputButton::MouseLeft);
        game.Step();
    }
    EXPECT_EQ(game.TheField().CellAt(0, -2).Kind, CellKind::Garbage);
    EXPECT_EQ(game.TheField().CellAt(5, -1).Kind, CellKind::Garbage);
    EXPECT_EQ(game.Rows(14)[0], "o.....");
    EXPECT_EQ(game.Rows(14)[1], ".....o");
}

TEST(MouseEdit, InsertModePushesTheColumnUp) {
    GameHarness game;
    game.Build(0);
    game.SetRows({"1.....", "1.....", "1.....", "1.....", "1.....", "1.....", "1....."});  // rows 5..11
    Click(game, PanelIndex::InsertToggle);
    ASSERT_TRUE(game.Panel().InsertMode);
    Click(game, PanelIndex::PaletteFirst + 2);
    game.PointAtCell(0, 5);
    game.Tap(InputButton::MouseLeft);
    EXPECT_EQ(game.Rows(8), (std::vector<std::string>{"1.....", "3.....", "1.....", "1.....", "1.....",
                                                      "1.....", "1.....", "1....."}));
    // The right button deletes in insert mode.
    game.PointAtCell(0, 11);
    game.Hold(InputButton::MouseRight);
    game.Step();
    game.Release(InputButton::MouseRight);
    game.Step();
    EXPECT_EQ(game.Rows(8), (std::vector<std::string>{"......", "1.....", "3.....", "1.....", "1.....",
                                                      "1.....", "1.....", "1....."}));
}

TEST(MouseEdit, AnEditZeroesChainAndScoreAndUndoGivesThemBack) {
    GameHarness game;
    game.Build(0);
    game.TheField().Chain = 3;
    game.TheField().Score = 2400;
    ApplyEdit(game.Context(), EditEvent{1, 13, true, true}, PanelIndex::PaletteFirst);
    EXPECT_EQ(game.TheField().Chain, 0);
    EXPECT_EQ(game.TheField().Score, 0);
    // Later cells of the same stroke find nothing more to zero.
    ApplyEdit(game.Context(), EditEvent{2, 13, true, false}, PanelIndex::PaletteFirst);
    EXPECT_EQ(NodeCount(game.Record()), 2);

    ASSERT_TRUE(game.Record().StepBack(game.TheField()));
    EXPECT_EQ(game.TheField().Chain, 3);
    EXPECT_EQ(game.TheField().Score, 2400);
    EXPECT_EQ(game.Rows(1), std::vector<std::string>{"......"});
}

TEST(MouseEdit, PaintingAGroupEnablesStepAndAuto) {
    GameHarness game;
    game.Build(0);
    ApplyEdit(game.Context(), EditEvent{0, 13, true, true}, PanelIndex::PaletteFirst);
    EXPECT_FALSE(game.Enabled(PanelIndex::Step));
    for (int32_t x : {1, 2, 3}) {
        ApplyEdit(game.Context(), EditEvent{x, 13, true, false}, PanelIndex::PaletteFirst);
    }
    EXPECT_TRUE(game.Enabled(PanelIndex::Step));
    EXPECT_TRUE(game.Enabled(PanelIndex::Auto));
    EXPECT_TRUE(game.Enabled(PanelIndex::Undo));
    EXPECT_FALSE(game.Enabled(PanelIndex::Redo));
}

TEST(Reset, OnAnEmptyFieldStillMakesAStepAndDisablesStepAndAuto) {
    GameHarness game;
    game.Build(0);
    const auto queueBefore = game.Queue();
    game.TheField().Chain = 2;
    game.TheField().Score = 500;
    Click(game, PanelIndex::Reset);

    const HistoryNode& node = *game.Record().Current;
    ASSERT_EQ(node.Changes.size(), 1u);
    EXPECT_EQ(node.Changes[0].Column, 0);
    EXPECT_EQ(node.Changes[0].Row, 0);
    EXPECT_EQ(game.TheField().Seed, 1u);
    EXPECT_EQ(game.TheField().Chain, 0);
    EXPECT_EQ(game.TheField().Score, 0);
    EXPECT_FALSE(game.Enabled(PanelIndex::Step));
    EXPECT_FALSE(game.Enabled(PanelIndex::Auto));
    EXPECT_TRUE(game.Enabled(PanelIndex::Undo));

    Click(game, PanelIndex::Undo);
    EXPECT_EQ(game.TheField().Seed, 0u);
    EXPECT_EQ(game.TheField().Chain, 2);
    EXPECT_EQ(game.TheField().Score, 500);
    EXPECT_EQ(game.Queue(), queueBefore);
}

TEST(Reset, DisablesStepEvenOverAPositionThatCouldFall) {
    GameHarness game;
    game.Build(0);
    game.SetRows({"1.....", "......"});
    ASSERT_TRUE(game.Enabled(PanelIndex::Step));
    DoReset(game.Context());
    EXPECT_EQ(game.Rows(2), (std::vector<std::string>{"......", "......"}));
    EXPECT_FALSE(game.Enabled(PanelIndex::Step));
}

TEST(Step, ReplaysAChainOneFallOrErasureAtATime) {
    GameHarness game;
    game.Build(0);
    game.SetRows({
        "2.....",
        "1.....",
        "......",
        "......",
        "122...",
        "111222",
    });
    ASSERT_TRUE(game.Enabled(PanelIndex::Step));

    struct Stage {
        std::vector<std::string> Rows;
        int32_t Chain;
        int32_t Score;
        bool StepEnabled;
    };
    const std::vector<Stage> stages = {
        // The fall, at once: no fall animation is left to play.
        {{"......", "......", "2.....", "1.....", "122...", "111222"}, 0, 0, true},
        // First erasure: five of colour 1, group bonus 2: 2 x 5 x 10.
        {{"......", "......", "2.....", "......", ".22...", "...222"}, 1, 100, true},
        {{"......", "......", "......", "......", "......", "222222"}, 1, 100, true},
        // Second erasure: six of colour 2 in chain 2: (8 + 3) x 6 x 10.
        {{"......", "......", "......", "......", "......", "......"}, 2, 760, false},
    };
    for (size_t i = 0; i < stages.size(); ++i) {
        Click(game, PanelIndex::Step);
        EXPECT_EQ(game.Rows(6), stages[i].Rows) << "stage " << i;
        EXPECT_EQ(game.TheField().Chain, stages[i].Chain) << "stage " << i;
        EXPECT_EQ(game.TheField().Score, stages[i].Score) << "stage " << i;
        EXPECT_EQ(game.Enabled(PanelIndex::Step), stages[i].StepEnabled) << "stage " << i;
        for (int32_t x = 0; x < 6; ++x) {
            for (int32_t y = 0; y < 12; ++y) ASSERT_EQ(game.TheField().CellAt(x, y).FallOffset, 0);
        }
    }
    // The fall is its own step; the chain's erasures and later falls make one more.
    EXPECT_EQ(NodeCount(game.Record()), 3);
    Click(game, PanelIndex::Undo);
    EXPECT_EQ(game.Rows(6), stages[0].Rows);
    EXPECT_EQ(game.TheField().Chain, 0);
    EXPECT_EQ(game.TheField().Score, 0);
}

TEST(Step, TheScoreStopsAtItsMaximumAndUndoReturnsToTheScoreBefore) {
    GameHarness game;
    game.Build(0);
    game.SetRows({"1111.."});
    game.TheField().Score = INT32_MAX - 10;
    DoStep(game.Context());
    EXPECT_EQ(game.TheField().Score, INT32_MAX);
    EXPECT_EQ(game.Record().Current->ScoreDelta, 10);
    game.Record().StepBack(game.TheField());
    EXPECT_EQ(game.TheField().Score, INT32_MAX - 10);
}
