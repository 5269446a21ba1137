// The idle step: one command per frame in a fixed order, the editing tools it dispatches
// (mouse strokes, RESET, STEP, UNDO, REDO, COPY, PASTE), and the start of play.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/GameHarness.h"

namespace {

using namespace Game::Sequence;
using Rows = std::vector<std::string>;

// A mouse stroke over field cells with one button, released afterwards.
void Stroke(GameHarness& game, const std::vector<std::pair<int32_t, int32_t>>& cells,
            InputButton::Value button = InputButton::MouseLeft) {
    // The button goes down before the first cell and up after the last, with one update for each
    // cell between, so the whole list counts as one press. The closing update runs with the button
    // up and the pointer off the field, so whatever follows starts as a new press.
    game.Hold(button);
    for (const auto& [x, y] : cells) {
        game.PointAtCell(x, y);
        game.Step();
    }
    game.Release(button);
    game.PointAway();
    game.Step();
}

// Clicks with a free frame after each, so that consecutive clicks are separate presses.
void Click(GameHarness& game, int item) {
    game.ClickPanel(item);
    game.Step();
}

TEST(Waiting, OnlyTheFirstCommandOfAFrameInTheOrderOfPrecedenceIsPerformed) {
    // Item and OnCell share one pointer and the left button, so a case sets at most one of them;
    // the keys can be combined freely with either.
    struct Frame {
        int Item = -1;        // panel item clicked with the mouse, or none
        bool OnCell = false;  // the mouse pressed on field cell (0, 11) instead
        std::vector<InputButton::Value> Keys;
    };
    struct Case {
        const char* Name;
        std::function<void(GameHarness&)> Setup;
        Frame Input;
        std::function<void(GameHarness&)> Check;
    };
    // A piece floats, so STEP and AUTO are offered; the stroke gives UNDO something.
    const auto floating = [](GameHarness& game) { game.SetRows({"1.....", "......"}); };
    // The stroke draws a 1 at (5, 11), so the bottom rows read "1....." over ".....1" and the
    // history holds one node after its root.
    const auto edited = [&](GameHarness& game) {
        floating(game);
        Stroke(game, {{5, 11}});
    };
    // The undo takes the drawn piece away again but leaves its node ahead of the current one,
    // which is what REDO needs.
    const auto undone = [&](GameHarness& game) {
        edited(game);
        Click(game, PanelIndex::Undo);
    };
    const std::vector<Case> cases = {
        {"insert toggle before RESET",
         floating,
         {PanelIndex::InsertToggle, false, {InputButton::Reset}},
         [](GameHarness& game) {
             // RESET would have raised the seed to 1, so a seed of 0 shows that the key lost.
             EXPECT_TRUE(game.Panel().InsertMode);
             EXPECT_EQ(game.TheField().Seed, 0u);
         }},
        {"mouse edit before RESET",
         floating,
         {-1, true, {InputButton::Reset}},
         [](GameHarness& game) {
             // The edit puts a second 1 below the floating one; a RESET would have emptied both
             // rows.
             EXPECT_EQ(game.Rows(2), (Rows{"1.....", "1....."}));
             EXPECT_EQ(game.TheField().Seed, 0u);
         }},
        {"NEXT ON/OFF before STEP",
         floating,
         {PanelIndex::NextOnOff, false, {InputButton::Step}},
         [](GameHarness& game) {
             // The piece still floats in row 10, where a STEP would have dropped it to row 11.
             EXPECT_FALSE(game.Panel().NextShown);
             EXPECT_EQ(game.Rows(2), (Rows{"1.....", "......"}));
         }},
        {"RESET before STEP",
         floating,
         {-1, false, {InputButton::Reset, InputButton::Step}},
         [](GameHarness& game) {
             // One RESET takes the seed from 0 to 1. The new node hangs directly on the root, so
             // STEP added no node of its own in between.
             EXPECT_EQ(game.TheField().Seed, 1u);
             EXPECT_TRUE(game.Record().Current->SourceReplaced);
             EXPECT_EQ(game.Record().Current->Previous, game.Record().Root.get());
         }},
        {"STEP before UNDO",
         edited,
         {-1, false, {InputButton::Step, InputButton::Undo}},
         [](GameHarness& game) {
             // The floating 1 lands in row 11 beside the drawn one. Had UNDO won, the drawn piece
             // would be gone and the other would still float.
             EXPECT_EQ(game.Rows(2), (Rows{"......", "1....1"}));
         }},
        {"UNDO before the Start key",
         edited,
         {-1, false, {InputButton::Undo, InputButton::Start}},
         [](GameHarness& game) {
             EXPECT_EQ(game.Rows(2), (Rows{"1.....", "......"}));
             EXPECT_EQ(game.StepName(), "Waiting");
         }},
        {"REDO before COPY",
         undone,
         {-1, false, {InputButton::Redo, InputButton::Copy}},
         [](GameHarness& game) {
             // The drawn piece is back, and the clipboard still holds the text put there before
             // the setup, so COPY wrote nothing.
             EXPECT_EQ(game.Rows(2), (Rows{"1.....", ".....1"}));
             EXPECT_EQ(game.Clip.Text, "[AIAAJSYg]");
         }},
        {"COPY before PASTE",
         floating,
         {-1, false, {InputButton::Copy, InputButton::Paste}},
         [](GameHarness& game) {
             // The floating field has a code of its own, which replaced the prepared text. A paste
             // would have opened a history node, so the current node must still be the root.
             EXPECT_NE(game.Clip.Text, "[AIAAJSYg]");
             EXPECT_EQ(game.Record().Current, game.Record().Root.get());
         }},
        {"PASTE before PLAY",
         floating,
         {PanelIndex::Play, false, {InputButton::Paste}},
         [](GameHarness& game) {
             // These are the cells of the pasted code. The lost click on PLAY would have left
             // Waiting for Falling.
             EXPECT_EQ(game.Rows(2), (Rows{"1.....", "11223."}));
             EXPECT_EQ(game.StepName(), "Waiting");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GameHarness game;
        game.Build(0);
        // Every case starts with a valid code on the clipboard, so PASTE could succeed wherever it
        // is pressed and a COPY shows as changed text.
        game.Clip.Set("[AIAAJSYg]");
        c.Setup(game);
        // All inputs go down before the single update, so the step meets them in the same frame
        // and has to choose.
        if (c.Input.Item >= 0) game.PointAtPanelItem(c.Input.Item);
        if (c.Input.OnCell) game.PointAtCell(0, 11);
        if (c.Input.Item >= 0 || c.Input.OnCell) game.Hold(InputButton::MouseLeft);
        for (InputButton::Value key : c.Input.Keys) game.Hold(key);
        game.Step();
        game.ReleaseAll();
        game.PointAway();
        // The losing command is not carried over to a later frame.
        game.Step(3);
        c.Check(game);
        EXPECT_EQ(game.StepName(), "Waiting");
    }
}

TEST(Waiting, UndoAndRedoWalkWholeTurnsWithTheirCellsChainScoreAndQueue) {
    GameHarness game;
    game.Build(0);
    // The first pair (pivot 5 below, other 7 above) dropped in the spawn column completes
    // a row of four 5s.
    const Rows start = {"......", "22.2.."};
    // The digits in Rows are cell values less 3: 2 stands for a 5 and 4 for a 7. The pair lands as
    // "..4..." over "2222..", the four 5s go for 4 x 10 = 40 points, and the 7 falls to row 11.
    game.SetRows(start);
    const auto queueBefore = game.Queue();

    game.Tap(InputButton::Start);
    ASSERT_GT(game.StepUntilStep("Moving"), 0);
    // Down stays held until the pair has landed and is let go there, so that the second pair is
    // not driven down as well.
    game.Hold(InputButton::Down);
    ASSERT_GT(game.StepUntilStep("Tearing"), 0);
    game.Release(InputButton::Down);
    ASSERT_GT(game.StepUntilStep("Moving"), 0);
    game.Tap(InputButton::Start);  // stop as the second pair is dealt
    ASSERT_EQ(game.StepName(), "Waiting");

    const Rows placed = {"..4...", "2222.."};
    const Rows erased = {"......", "..4..."};
    // Taken after the stop, when the second pair is back at the front of the queue; the last check
    // of this test relies on that.
    const auto queueAfter = game.Queue();
    ASSERT_EQ(game.Rows(2), erased);
    ASSERT_EQ(game.TheField().Chain, 1);
    ASSERT_EQ(game.TheField().Score, 40);
    // If both queues were equal, the walk below could not tell whether undo and redo restore the
    // queue.
    ASSERT_NE(queueAfter, queueBefore);

    struct Expect {
        int Button;
        Rows Cells;
        int32_t Chain;
        int32_t Score;
        std::vector<std::pair<int32_t, int32_t>> Queue;
    };
    // The turn is two nodes: the placement, which also carries the queue's advance, and the
    // erasure with its chain and score. So the first undo clears chain and score but keeps
    // queueAfter, and only the second brings back queueBefore.
    for (const Expect& e : {Expect{PanelIndex::Undo, placed, 0, 0, queueAfter},
                            Expect{PanelIndex::Undo, start, 0, 0, queueBefore},
                            Expect{PanelIndex::Redo, placed, 0, 0, queueAfter},
                            Expect{PanelIndex::Redo, erased, 1, 40, queueAfter}}) {
        Click(game, e.Button);
        EXPECT_EQ(game.Rows(2), e.Cells);
        EXPECT_EQ(game.TheField().Chain, e.Chain);
        EXPECT_EQ(game.TheField().Score, e.Score);
        EXPECT_EQ(game.Queue(), e.Queue);
    }
    EXPECT_FALSE(game.Enabled(PanelIndex::Redo));
    EXPECT_TRUE(game.Enabled(PanelIndex::Undo));

    // Played again from here, the second pair is dealt as before the stop.
    game.Tap(InputButton::Start);
    ASSERT_GT(game.StepUntilStep("Moving"), 0);
    EXPECT_EQ(game.Source().Active->Pieces->Pivot, queueAfter[0].first);
}

TEST(Waiting, AnOverwriteStrokeIsOneUndoStepAndZeroesChainAndScore) {
    GameHarness game;
    game.Build(0);
    // Set by hand so that there is something for the stroke to clear and for the undo to bring
    // back.
    game.TheField().Chain = 3;
    game.TheField().Score = 2400;
    Stroke(game, {{2, 11}, {3, 11}, {4, 11}});
    EXPECT_EQ(game.Rows(1), Rows{"..111."});
    // One change for each of the three cells, all in a single node; that is why one undo below
    // reaches the root.
    EXPECT_EQ(game.Record().Current->Changes.size(), 3u);
    EXPECT_EQ(game.TheField().Chain, 0);
    EXPECT_EQ(game.TheField().Score, 0);

    Click(game, PanelIndex::Undo);
    EXPECT_EQ(game.Rows(1), Rows{"......"});
    EXPECT_EQ(game.TheField().Chain, 3);
    EXPECT_EQ(game.TheField().Score, 2400);
    EXPECT_EQ(game.Record().Current, game.Record().Root.get());
}

TEST(Waiting, AnInsertStrokeShiftsEachColumnItEntersAndIsOneUndoStep) {
    GameHarness game;
    game.Build(0);
    const Rows start = {"......", "1.....", "1....."};
    game.SetRows(start);
    Click(game, PanelIndex::InsertToggle);
    ASSERT_TRUE(game.Panel().InsertMode);
    Click(game, PanelIndex::PaletteFirst + 2);  // kind 6
    ASSERT_EQ(game.Panel().Selected, PanelIndex::PaletteFirst + 2);

    Stroke(game, {{0, 11}, {1, 11}});
    // Column 0 held 1s in rows 10 and 11. They move up to rows 9 and 10 to make room for the 3,
    // while the empty column 1 just receives one in row 11.
    EXPECT_EQ(game.Rows(3), (Rows{"1.....", "1.....", "33...."}));

    Click(game, PanelIndex::Undo);
    EXPECT_EQ(game.Rows(3), start);
    EXPECT_EQ(game.Record().Current, game.Record().Root.get());

    // A right stroke in insert mode deletes the piece under it, whatever is selected.
    Stroke(game, {{0, 11}}, InputButton::MouseRight);
    // The lower 1 of column 0 is removed and the one above it drops into its place, leaving a
    // single 1 in row 11.
    EXPECT_EQ(game.Rows(3), (Rows{"......", "......", "1....."}));
}

TEST(Waiting, StepThroughThePanelReplaysAChainOneStageAtATime) {
    GameHarness game;
    game.Build(0);
    game.SetRows({"2.....", "......", "2.....", "2.....", "12....", "111..."});
    struct Stage {
        Rows Cells;
        int32_t Chain;
        int32_t Score;
    };
    // The stages alternate between a fall and an erasure. The top 2 falls one row; four 1s go for
    // 40; the 2s fall and join up as four; these go as chain 2 for 8 x 4 x 10 = 320, which makes
    // 360. A STEP stops after a fall even when a group is ready to erase.
    for (const Stage& s : {Stage{{"......", "2.....", "2.....", "2.....", "12....", "111..."}, 0, 0},
                           Stage{{"......", "2.....", "2.....", "2.....", ".2....", "......"}, 1, 40},
                           Stage{{"......", "......", "......", "2.....", "2.....", "22...."}, 1, 40},
                           Stage{Rows(6, "......"), 2, 360}}) {
        ASSERT_TRUE(game.Enabled(PanelIndex::Step));
        Click(game, PanelIndex::Step);
        EXPECT_EQ(game.Rows(6), s.Cells);
        EXPECT_EQ(game.TheField().Chain, s.Chain);
        EXPECT_EQ(game.TheField().Score, s.Score);
        EXPECT_EQ(game.StepName(), "Waiting");
    }
    EXPECT_FALSE(game.Enabled(PanelIndex::Step));
    EXPECT_FALSE(game.Enabled(PanelIndex::Auto));
}

TEST(Waiting, ResetThroughThePanelStartsTheNextPairSequenceAndIsUndoable) {
    // A second game built with seed 1 supplies the queue that a RESET from seed 0 must produce.
    GameHarness next;
    next.Build(1);
    GameHarness game;
    game.Build(0);
    const Rows start = {"1.....", "11...."};
    game.SetRows(start);
    const auto queue = game.Queue();

    Click(game, PanelIndex::Reset);
    // Fourteen rows are rows 0 to 11 and the two above them, so nothing may remain out of sight
    // either.
    EXPECT_EQ(game.Rows(14), Rows(14, "......"));
    EXPECT_EQ(game.TheField().Seed, 1u);
    EXPECT_EQ(game.Queue(), next.Queue());
    EXPECT_FALSE(game.Enabled(PanelIndex::Step));
    EXPECT_FALSE(game.Enabled(PanelIndex::Auto));
    EXPECT_TRUE(game.Enabled(PanelIndex::Undo));

    Click(game, PanelIndex::Undo);
    EXPECT_EQ(game.Rows(2), start);
    EXPECT_EQ(game.TheField().Seed, 0u);
    EXPECT_EQ(game.Queue(), queue);
}

// Row 11 holds 4, 4, 5, 5, 6 and row 10 a 4 in column 0.
const Rows Example = {"1.....", "11223."};

TEST(Waiting, CopyPutsTheFieldCodeOnTheClipboardAndChangesNothing) {
    GameHarness game;
    game.Build(0);
    game.SetRows(Example);
    Click(game, PanelIndex::Copy);
    // The paste test loads this same text and gets the Example cells back, so the two tests
    // together pin the code in both directions.
    EXPECT_EQ(game.Clip.Text, "[AIAAJSYg]");
    EXPECT_EQ(game.Rows(2), Example);
    EXPECT_EQ(game.Record().Current, game.Record().Root.get());
}

TEST(Waiting, PasteLoadsTheCodeAsOneUndoStep) {
    GameHarness game;
    game.Build(0);
    game.SetRows({"xxxxxx"});
    game.TheField().Chain = 2;
    game.TheField().Score = 100;
    // The code stands in the middle of other text, so PASTE has to find the brackets rather than
    // take the clipboard whole.
    game.Clip.Set("see [AIAAJSYg] here");

    Click(game, PanelIndex::Paste);
    EXPECT_EQ(game.Rows(14), (Rows{"......", "......", "......", "......", "......", "......", "......",
                                   "......", "......", "......", "......", "......", "1.....", "11223."}));
    EXPECT_EQ(game.TheField().Chain, 0);
    EXPECT_EQ(game.TheField().Score, 0);
    // Like a RESET, a paste moves on to the next seed; the undo below must return it to 0 along
    // with the cells.
    EXPECT_EQ(game.TheField().Seed, 1u);
    EXPECT_TRUE(game.Enabled(PanelIndex::Undo));
    EXPECT_EQ(game.Record().Current->Previous, game.Record().Root.get());

    Click(game, PanelIndex::Undo);
    EXPECT_EQ(game.Rows(2), (Rows{"......", "xxxxxx"}));
    EXPECT_EQ(game.TheField().Chain, 2);
    EXPECT_EQ(game.TheField().Score, 100);
    EXPECT_EQ(game.TheField().Seed, 0u);
}

TEST(Waiting, ARejectedPasteChangesNothing) {
    // Empty brackets and text without any are among the inputs. The field is filled beforehand, so
    // a paste that cleared it before judging the text would show in the rows, the seed, the queue
    // or the history.
    for (const char* text : {"[Cg]", "[A]", "[]", "no code", "[A+g]"}) {
        SCOPED_TRACE(text);
        GameHarness game;
        game.Build(0);
        game.SetRows(Example);
        const auto queue = game.Queue();
        game.Clip.Set(text);
        Click(game, PanelIndex::Paste);
        EXPECT_EQ(game.Rows(2), Example);
        EXPECT_EQ(game.TheField().Seed, 0u);
        EXPECT_EQ(game.Queue(), queue);
        EXPECT_EQ(game.Record().Current, game.Record().Root.get());
    }
}

}  // namespace
