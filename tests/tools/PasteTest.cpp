// PASTE in a live game: the position, the new pair source, the one history step, and the
// texts that must change nothing.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/GameHarness.h"
#include "tools/FieldCode.h"

namespace {

using namespace std::string_literals;

// Everything a paste may change.
struct Snapshot {
    // Copies the values out of the game, so later steps do not alter a snapshot. Fourteen rows
    // take in the two hidden ones.
    explicit Snapshot(GameHarness& game)
        : Rows(game.Rows(14)),
          Chain(game.TheField().Chain),
          Score(game.TheField().Score),
          Seed(game.TheField().Seed),
          Queue(game.Queue()),
          ColourMap(game.Source().ColourMap),
          NextIndex(game.Source().NextIndex),
          Current(game.Record().Current),
          Nodes(NodeCount(game.Record())) {}

    // The root counts too, so a new history gives 1 and a single paste after it gives 2.
    static int NodeCount(const History& history) {
        int count = 0;
        for (const HistoryNode* node = history.Root.get(); node != nullptr; node = node->Next.get()) ++count;
        return count;
    }
    bool operator==(const Snapshot&) const = default;

    std::vector<std::string> Rows;
    int32_t Chain;
    int32_t Score;
    uint32_t Seed;
    std::vector<std::pair<int32_t, int32_t>> Queue;
    std::array<int32_t, 5> ColourMap;
    int32_t NextIndex;
    // Compared as an address and never followed, so it tells which step is current even when two
    // steps show the same cells.
    const HistoryNode* Current;
    int Nodes;
};

// A game at seed 0 with a position, a chain and a score that a paste must replace.
void SetUpPosition(GameHarness& game) {
    game.Build(0);
    game.SetRows({"3.....", "12...."});
    game.TheField().Chain = 2;
    game.TheField().Score = 300;
}

}  // namespace

TEST(Paste, TheEmptyCodeEmptiesTheFieldAsOneStep) {
    GameHarness game;
    SetUpPosition(game);
    game.Clip.Set("[Ag]");
    ASSERT_TRUE(PasteFieldCode(game.Record(), game.TheField(), game.Clip));

    EXPECT_EQ(game.Rows(14), std::vector<std::string>(14, "......"));
    EXPECT_EQ(game.TheField().Chain, 0);
    EXPECT_EQ(game.TheField().Score, 0);
    // A paste deals from a new source whose seed is the old one plus 1, here 0 + 1.
    EXPECT_EQ(game.TheField().Seed, 1u);
    const HistoryNode& node = *game.Record().Current;
    EXPECT_TRUE(node.SourceReplaced);
    EXPECT_EQ(node.Changes.size(), 6u * 14u);  // one change per cell, hidden rows included
    EXPECT_EQ(node.ChainDelta, -2);
    EXPECT_EQ(node.ScoreDelta, -300);
    EXPECT_EQ(Snapshot::NodeCount(game.Record()), 2);
}

// The code starts at the first opening bracket. A closing one before it is skipped, a missing one
// at the end is accepted, and what follows the code, even a second code, is ignored.
TEST(Paste, FindsTheCodeInsideTheText) {
    for (const std::string& text : {"see [AIAAJSYg] here"s, "[AIAAJSYg"s, "junk ] [AIAAJSYg]] [Cg]"s}) {
        GameHarness game;
        SetUpPosition(game);
        game.Clip.Set(text);
        ASSERT_TRUE(PasteFieldCode(game.Record(), game.TheField(), game.Clip)) << text;
        EXPECT_EQ(game.Rows(3), (std::vector<std::string>{"......", "1.....", "11223."})) << text;
        // Colours 0, 1 and 2 are present: the order stays as it is.
        const std::array<int32_t, 5>& map = game.Source().ColourMap;
        EXPECT_EQ(std::vector<int32_t>(map.begin(), map.begin() + 4), (std::vector<int32_t>{4, 5, 6, 7}))
            << text;
    }
}

TEST(Paste, ThePastedColoursAreDealtFromTheFirstSlots) {
    GameHarness game;
    game.Build(0);
    // Only colours 2 and 5 (kinds 5 and 8).
    CodeGrid grid(6, 14);
    // The grid has 6 * 14 = 84 cells, stored row by row, so 83 is the bottom right cell and 82 the
    // one to its left.
    grid.Cells[83] = 5;
    grid.Cells[82] = 8;
    std::string code;
    EncodeFieldCode(grid, code);
    game.Clip.Set("[" + code + "]");
    ASSERT_TRUE(PasteFieldCode(game.Record(), game.TheField(), game.Clip));
    EXPECT_EQ(game.Source().ColourMap[0], 5);
    EXPECT_EQ(game.Source().ColourMap[1], 8);
    for (const auto& [pivot, other] : game.Queue()) {
        EXPECT_NE(pivot, 4);
        EXPECT_NE(other, 4);
    }
}

TEST(Paste, ACodeFromANarrowerFieldFillsTheGridFromItsLastCell) {
    GameHarness game;
    game.Config.FieldWidth = 8;
    game.Build(0);
    game.Clip.Set("[AIAAJSYg]");
    ASSERT_TRUE(PasteFieldCode(game.Record(), game.TheField(), game.Clip));
    // Counted from the end, the lone 1 is the twelfth cell. With six columns that is column 0 of
    // the row above the last. With eight, the last row takes eight cells, which leaves the 1
    // fourth from the end of the row above, in column 4.
    EXPECT_EQ(game.Rows(3), (std::vector<std::string>{"........", "....1...", "..11223."}));
}

TEST(Paste, ATextThatIsNoCodeChangesNothing) {
    struct Case {
        const char* Name;
        std::string Text;
        bool CanOpen = true;
        bool HasText = true;
    };
    // The s suffix on the two NUL cases keeps the whole text: a plain literal would be read only
    // up to its first NUL, and the characters after it would never reach the clipboard.
    const std::vector<Case> cases = {
        {"clipboard cannot be opened", "[Ag]", false, true},
        {"clipboard holds no text", "", true, false},
        {"no bracket", "Ag"},
        {"empty code", "[]"},
        {"too short", "[A]"},
        {"no 1 bit", "[AAAA]"},
        {"first character neither A nor B", "[Cg]"},
        {"not in the alphabet", "[A+g]"},
        {"cut at the NUL", "[A\0g]"s},
        {"NUL before the bracket", "\0[Ag]"s},
        {"high bytes", "[A\xFF\x80g]"},
        {"5000 characters", "[A" + std::string(4998, 'A') + "g]"},
        {"100 MB without a bracket", std::string(100u << 20, 'A')},
        {"100 MB of code", "[" + std::string(100u << 20, 'g') + "]"},
    };
    for (const Case& c : cases) {
        GameHarness game;
        SetUpPosition(game);
        // The three fields are set one by one, since a case may need a text that the clipboard
        // cannot deliver.
        game.Clip.Text = c.Text;
        game.Clip.HasText = c.HasText;
        game.Clip.CanOpen = c.CanOpen;
        const Snapshot before(game);
        EXPECT_FALSE(PasteFieldCode(game.Record(), game.TheField(), game.Clip)) << c.Name;
        // The snapshot includes the current node and the node count, so a refused text may not
        // even leave an empty step behind.
        EXPECT_TRUE(Snapshot(game) == before) << c.Name;
    }
}

TEST(Paste, UndoRestoresThePositionAndTheQueueAndRedoPastesAgain) {
    GameHarness game;
    SetUpPosition(game);
    const Snapshot before(game);
    game.Clip.Set("[AIAAJSYg]");
    ASSERT_TRUE(PasteFieldCode(game.Record(), game.TheField(), game.Clip));
    const Snapshot pasted(game);

    ASSERT_TRUE(game.Record().StepBack(game.TheField()));
    Snapshot undone(game);
    // The fields are compared one by one because the whole snapshot cannot match: the undone paste
    // stays as a redo step, so Nodes is one higher than before.
    EXPECT_EQ(undone.Current, before.Current);
    EXPECT_EQ(undone.Rows, before.Rows);
    EXPECT_EQ(undone.Chain, 2);
    EXPECT_EQ(undone.Score, 300);
    EXPECT_EQ(undone.Seed, before.Seed);
    EXPECT_EQ(undone.Queue, before.Queue);
    EXPECT_EQ(undone.ColourMap, before.ColourMap);

    ASSERT_TRUE(game.Record().StepForward(game.TheField()));
    // Redo returns to the same node, so here the whole snapshot has to match, the address
    // included.
    EXPECT_TRUE(Snapshot(game) == pasted);
}

TEST(Paste, CopyAndPasteByTheirKeysCarryAPositionThroughTheClipboard) {
    GameHarness game;
    game.Build(0);
    game.SetRows({"o.....", "1111x#"});
    game.Tap(InputButton::Copy);
    EXPECT_EQ(Snapshot::NodeCount(game.Record()), 1);  // a copy is no step
    ASSERT_TRUE(game.Clip.HasText);
    EXPECT_EQ(game.Clip.Text.front(), '[');
    EXPECT_EQ(game.Clip.Text.back(), ']');

    game.Tap(InputButton::Reset);
    // The field has to be empty first, or the rows after PASTE would prove nothing. STEP is off at
    // this point too, so finding it on afterwards shows that the paste refreshed the buttons.
    ASSERT_EQ(game.Rows(2), (std::vector<std::string>{"......", "......"}));
    ASSERT_FALSE(game.Enabled(PanelIndex::Step));

    game.Tap(InputButton::Paste);
    EXPECT_EQ(game.Rows(2), (std::vector<std::string>{"o.....", "1111x#"}));
    // The buttons follow the pasted position: its group can be stepped.
    EXPECT_TRUE(game.Enabled(PanelIndex::Step));
    EXPECT_TRUE(game.Enabled(PanelIndex::Auto));
    EXPECT_TRUE(game.Enabled(PanelIndex::Undo));
}
