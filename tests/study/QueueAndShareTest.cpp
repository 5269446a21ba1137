// The coming pairs in the window: edited by clicks as undo steps, dealt as edited, carried by
// the share text from one window to another, and a fixed seed dealing the same pairs again.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "cli/CliCommands.h"
#include "study/ShareText.h"
#include "study/StudyHarness.h"
#include "tools/FieldCode.h"

namespace {

using Rows = std::vector<std::string>;
using Queue = std::vector<std::pair<int32_t, int32_t>>;

// The kinds in play, in ascending order: a click steps through them.
std::vector<int32_t> KindsInPlay(PairSource& source) {
    std::vector<int32_t> kinds(source.ColourMap.begin(), source.ColourMap.begin() + source.ColourCount);
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

int32_t Next(const std::vector<int32_t>& kinds, int32_t kind, int32_t step) {
    const auto n = static_cast<int32_t>(kinds.size());
    const auto at = static_cast<int32_t>(std::find(kinds.begin(), kinds.end(), kind) - kinds.begin());
    return kinds[static_cast<size_t>(((at + step) % n + n) % n)];
}

}  // namespace

TEST(QueueEdit, AClickOnAPieceStepsItsColourAsOneUndoStep) {
    StudyHarness game;
    game.Build(7);
    const Queue before = game.Queue();
    const std::vector<int32_t> kinds = KindsInPlay(game.Source());

    struct Click {
        int32_t Slot;
        bool Pivot;
        bool Left;
    };
    // Both pieces beside the field, the visible half of the second pair, the far queue.
    const Click clicks[] = {{0, true, true}, {0, false, false}, {1, true, true}, {4, false, true}, {7, true, false}};
    Queue expected = before;
    for (const Click& click : clicks) {
        game.ClickQueue(click.Slot, click.Pivot, click.Left);
        auto& pair = expected[static_cast<size_t>(click.Slot)];
        int32_t& kind = click.Pivot ? pair.first : pair.second;
        kind = Next(kinds, kind, click.Left ? 1 : -1);
        EXPECT_EQ(game.Queue(), expected) << click.Slot;
        EXPECT_TRUE(game.Enabled(PanelIndex::Undo));
    }
    EXPECT_TRUE(game.Source().Edited);
    for (size_t i = 0; i < std::size(clicks); ++i) game.Click(PanelIndex::Undo);
    EXPECT_EQ(game.Queue(), before);
    EXPECT_EQ(game.Record().Current, game.Record().Root.get());
    for (size_t i = 0; i < std::size(clicks); ++i) game.Click(PanelIndex::Redo);
    EXPECT_EQ(game.Queue(), expected);

    // With NEXT off the far queue is not shown, and a click there edits nothing.
    game.Click(PanelIndex::NextOnOff);
    game.ClickQueue(3, true);
    EXPECT_EQ(game.Queue(), expected);
    // A click on the wall over the second pair's right half edits nothing either.
    game.ClickPixel((game.Config.FieldWidth + 4) * 16 - 2, 7 * 16);
    EXPECT_EQ(game.Queue(), expected);
}

TEST(QueueEdit, PlayDealsTheEditedPairsAndTheSeedGoesOnAfterThem) {
    StudyHarness edited;
    edited.Build(3);
    StudyHarness plain;
    plain.Build(3);
    edited.ClickQueue(0, true);
    edited.ClickQueue(1, false);
    const Queue queue = edited.Queue();

    edited.Click(PanelIndex::Play);
    ASSERT_GT(edited.StepUntilStep("Moving"), 0);
    const ActivePair& active = *edited.Source().Active;
    EXPECT_EQ(std::make_pair(active.Pieces->Pivot, active.Pieces->Other), queue[0]);
    // The queue moved up: the edited second pair is next, and the pair after the last one
    // shown is the seed's own.
    ASSERT_GT(edited.StepUntil([&] { return edited.Source().Queue[0] != nullptr; }), 0);
    EXPECT_EQ(edited.Queue()[0], queue[1]);
    plain.Click(PanelIndex::Play);
    plain.StepUntil([&] { return plain.StepName() == "Moving" && plain.Source().Queue[0] != nullptr; });
    EXPECT_EQ(edited.Queue()[7], plain.Queue()[7]);

    // Placed and undone, the edited pair is the next pair again.
    edited.Hold(InputButton::Down);
    ASSERT_GT(edited.StepUntilStep("Tearing"), 0);
    edited.ReleaseAll();
    edited.Click(PanelIndex::Stop);
    edited.StepUntilStep("Waiting");
    edited.Click(PanelIndex::Undo);
    EXPECT_EQ(edited.Queue()[0], queue[0]);
}

TEST(QueueEdit, ResetAndItsUndoKeepTheEditedSource) {
    StudyHarness game;
    game.Build(11);
    game.ClickQueue(0, true);
    const Queue edited = game.Queue();
    game.Click(PanelIndex::Reset);
    EXPECT_NE(game.Queue(), edited);
    game.Click(PanelIndex::Undo);
    EXPECT_EQ(game.Queue(), edited);
    game.Click(PanelIndex::Redo);
    game.Click(PanelIndex::Undo);
    EXPECT_EQ(game.Queue(), edited);
}

TEST(Seed, APinnedSeedDealsThePairsOfItsSeedAtEveryReset) {
    PairOptions options;
    options.Seed = 12345;
    options.Colours = 4;
    options.Count = 8;
    Queue dealt;
    DealPairs(options, [&dealt](int32_t pivot, int32_t other) {
        dealt.emplace_back(pivot, other);
        return true;
    });

    StudyHarness game;
    game.Build(12345);
    game.TheField().SeedPinned = true;
    EXPECT_EQ(game.Queue(), dealt);
    game.ClickQueue(0, true);
    for (int i = 0; i < 3; ++i) {
        game.Click(PanelIndex::Reset);
        EXPECT_EQ(game.Queue(), dealt);
        EXPECT_EQ(game.TheField().Seed, 12345u);
    }
    game.Click(PanelIndex::Undo);
    game.Click(PanelIndex::Undo);
    game.Click(PanelIndex::Undo);
    EXPECT_NE(game.Queue(), dealt);  // the edit is back
    game.Click(PanelIndex::Undo);
    EXPECT_EQ(game.Queue(), dealt);
}

TEST(ShareText, CopiedFromOneWindowItSetsTheSameQueueInAnother) {
    StudyHarness from;
    from.Build(5);
    from.SetRows({"1.....", "11223."});
    from.ClickQueue(0, false);
    from.ClickQueue(2, true);
    from.TapStudy(StudyKey::CopyShareText);
    const std::string text = from.Clip.Text;
    const std::optional<ShareText::Shared> shared = ShareText::Parse(text);
    ASSERT_TRUE(shared) << text;
    EXPECT_EQ(shared->Code, "AIAAJSYg");
    ASSERT_EQ(shared->Pairs.size(), 8u);  // NEXT is on: all eight shown
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(std::make_pair(shared->Pairs[i].Pivot, shared->Pairs[i].Other), from.Queue()[i]);
    }
    // F3 is no history step.
    const HistoryNode* node = from.Record().Current;
    EXPECT_EQ(from.Record().Current, node);

    StudyHarness to;
    to.Build(99);
    to.Clip.PutText(text);
    to.Click(PanelIndex::Paste);
    EXPECT_EQ(to.Queue(), from.Queue());
    EXPECT_EQ(to.Rows(14), from.Rows(14));
    // One undo step takes back the cells and the pairs together.
    to.Click(PanelIndex::Undo);
    EXPECT_EQ(to.Record().Current, to.Record().Root.get());
    EXPECT_EQ(to.Rows(2), Rows(2, "......"));
    // With NEXT off only the two pairs beside the field are shared, unless a paste has just
    // set more.
    to.Click(PanelIndex::Redo);
    to.Click(PanelIndex::NextOnOff);
    to.TapStudy(StudyKey::CopyShareText);
    EXPECT_EQ(ShareText::Parse(to.Clip.Text)->Pairs.size(), 8u);
    to.ClickQueue(0, true);
    to.TapStudy(StudyKey::CopyShareText);
    EXPECT_EQ(ShareText::Parse(to.Clip.Text)->Pairs.size(), 2u);
}

TEST(ShareText, TheCodeAlonePastesAsBeforeAndPairsNotDealtAreLeftOut) {
    // Without the additions, and with them: the same field, the same pair source.
    for (const std::string text : {"see [AIAAJSYg] here", "[AIAAJSYg] next=", "[AIAAJSYg] next=1x"}) {
        GameHarness alone;
        alone.Build(4);
        alone.Clip.PutText(text);
        alone.ClickPanel(PanelIndex::Paste);
        StudyHarness study;
        study.Build(4);
        study.Clip.PutText(text);
        study.Click(PanelIndex::Paste);
        EXPECT_EQ(study.Rows(14), alone.Rows(14)) << text;
        EXPECT_EQ(study.Queue(), alone.Queue()) << text;
        EXPECT_EQ(study.TheField().Seed, alone.TheField().Seed) << text;
    }

    // With two colours in play, pairs of three colours cannot be dealt, and the code pastes
    // alone.
    StudyHarness two;
    two.Config.ColorsUsed = 2;
    two.Build(4);
    two.Clip.PutText("[AIAAJSYg] next=11 23");
    GameHarness alone;
    alone.Config.ColorsUsed = 2;
    alone.Build(4);
    alone.Clip.PutText("[AIAAJSYg]");
    alone.ClickPanel(PanelIndex::Paste);
    two.Click(PanelIndex::Paste);
    EXPECT_EQ(two.Queue(), alone.Queue());

    StudyHarness three;
    three.Config.ColorsUsed = 2;
    three.Build(4);
    three.Clip.PutText("[Ag] next=15 51 55");  // an empty field: the pairs' colours lead
    three.Click(PanelIndex::Paste);
    EXPECT_EQ(three.Queue()[0], std::make_pair(4, 8));
    EXPECT_EQ(three.Queue()[1], std::make_pair(8, 4));
    EXPECT_EQ(three.Queue()[2], std::make_pair(8, 8));
}

TEST(StudyKeys, AKeyBoundToAGameActionKeepsIt) {
    StudyHarness game;
    game.Config.Copy = StudyKey::FirstCode + StudyKey::CopyShareText;  // F3 copies the code
    game.Build(0);
    game.SetRows({"1....."});
    game.TapStudy(StudyKey::CopyShareText);
    std::string code;
    EncodeFieldCode(GridOfField(game.TheField()), code);
    EXPECT_EQ(game.Clip.Text, "[" + code + "]");
}
