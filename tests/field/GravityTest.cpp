// Pieces falling onto what is below them, their fall and bounce frame by frame, and the
// tear and placing of the pair under control.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "field/Field.h"
#include "sequence/ActivePair.h"
#include "support/RulesPicture.h"
#include "tools/History.h"

using RulesPicture::Draw;
using RulesPicture::MakeScene;
using Picture = std::vector<std::string>;

namespace {

// Runs the two kinds of fall on small drawn scenes and checks where pieces end and how many frames
// they take. ApplyGravity moves pieces to their final cells at once and leaves a FallOffset
// behind, which TickFalls then counts down before a colour piece bounces. A pair under control
// goes another way: MeasureSplit finds how far a hanging half drops, StepSplitFall animates that
// drop and PlacePair writes both halves into the cells. Where a History is passed, the tests also
// check which step receives the changes.
TEST(ApplyGravity, OnePassCompactsAColumnAndSetsTheFallDistances) {
    auto scene = MakeScene({"R", ".", "G", ".", "."});
    Field& f = scene.F();
    History history;
    EXPECT_TRUE(f.ApplyGravity(false, &history, true));
    EXPECT_EQ(Draw(scene), (Picture{".", ".", ".", "R", "G"}));
    EXPECT_EQ(f.CellAt(0, 4).FallOffset, 4);  // half cells: two rows
    // R goes from row 0 to row 3, three rows of two half cells each.
    EXPECT_EQ(f.CellAt(0, 3).FallOffset, 6);
    // Every move is recorded, in one new step.
    ASSERT_NE(history.Current, history.Root.get());
    // A move changes two cells, the one left and the one reached, so two moves give four changes.
    EXPECT_EQ(history.Current->Changes.size(), 4u);
}

// Row -2 is left out of both the check and the move. Row -1 does take part: the B in the second
// scene drops from there to the floor.
TEST(ApplyGravity, RowMinusTwoNeverFallsAndAWallHoldsWhatIsAbove) {
    auto top = MakeScene({"R.", "..", "--", "..", ".."});
    EXPECT_FALSE(top.F().ApplyGravity(true, nullptr, false));
    History history;
    EXPECT_FALSE(top.F().ApplyGravity(false, &history, true));
    EXPECT_EQ(top.F().CellAt(0, -2).Kind, 4);

    auto wall = MakeScene({
        "...B",
        "----",
        "G.x.",
        "..Y.",
        "RS#.",  // the wall holds x and Y; the R below it still falls
        "..R.",
        ".G..",
    });
    // With the last argument false the call just reports that something would fall; the next call
    // makes the moves.
    EXPECT_TRUE(wall.F().ApplyGravity(true, nullptr, false));
    EXPECT_TRUE(wall.F().ApplyGravity(true, &history, true));
    EXPECT_EQ(Draw(wall), (Picture{
                              "....",
                              "----",
                              "..x.",
                              "..Y.",
                              "..#.",
                              "GS..",
                              "RGRB",
                          }));
    // Instant gravity leaves nothing to animate.
    EXPECT_TRUE(wall.F().TickFalls());
    EXPECT_FALSE(wall.F().ApplyGravity(true, nullptr, false));
}

TEST(ApplyGravity, DuringAChainTheFallsJoinTheCurrentStep) {
    auto scene = MakeScene({"R.", "..", "GB"});
    Field& f = scene.F();
    History history;
    history.OpenNode();
    WriteCell(f, 1, 1, CellKind::Stone, &history);
    HistoryNode* step = history.Current;
    f.Chain = 1;
    EXPECT_TRUE(f.ApplyGravity(false, &history, true));
    EXPECT_EQ(history.Current, step);
    // One change comes from WriteCell and two from R moving down one row.
    EXPECT_EQ(step->Changes.size(), 3u);

    // Checking touches neither the cells nor the history.
    f.CellAt(1, 0).Kind = 6;
    f.CellAt(1, 1).Kind = 0;
    // With Chain at 0 a real move would open a new step, so the unchanged Current shows that a
    // check records nothing.
    f.Chain = 0;
    EXPECT_TRUE(f.ApplyGravity(false, &history, false));
    EXPECT_EQ(history.Current, step);
    EXPECT_EQ(f.CellAt(1, 0).Kind, 6);
}

// Frames TickFalls returns false after one piece of the given kind fell one row.
int32_t FramesUntilSettled(int32_t kind, std::vector<int32_t>* frames) {
    // Two rows leave room for a fall of one row, which is a FallOffset of 2.
    Field field(1, 2, true, 1, 4, 4, 0);
    field.CellAt(0, 0).Kind = kind;
    History history;
    field.ApplyGravity(false, &history, true);
    int32_t busy = 0;
    while (!field.TickFalls()) {
        ++busy;
        if (frames != nullptr) frames->push_back(field.CellAt(0, 1).Frame);
        // Ends the loop if the piece never settles, so that the test fails instead of hanging.
        if (busy > 100) break;
    }
    return busy;
}

TEST(TickFalls, AColourPieceFallsHalfACellPerFrameThenBounces) {
    std::vector<int32_t> frames;
    // Two ticks of falling and 26 of bouncing make 28; the tick after them returns true.
    EXPECT_EQ(FramesUntilSettled(4, &frames), 28);
    std::vector<int32_t> expected{0, 0};  // falling two half cells
    // Frames are read after each tick, so the first 25 of the 26 table entries are seen. The tick
    // that finishes the bounce shows 0 instead of the last entry.
    expected.insert(expected.end(), BounceFrames, BounceFrames + 25);
    expected.push_back(0);  // the last tick ends on the normal sprite
    EXPECT_EQ(frames, expected);
    // Garbage and stone do not bounce: two ticks of falling and one more, then they are at rest.
    EXPECT_EQ(FramesUntilSettled(CellKind::Garbage, nullptr), 3);
    EXPECT_EQ(FramesUntilSettled(CellKind::Stone, nullptr), 3);
}

TEST(TickFalls, TheBounceTableIsTheLandingAnimation) {
    const int32_t expected[26] = {0, 0, 1, 1, 1, 0, 2, 2, 0, 1, 1, 1, 2,
                                  0, 0, 0, 1, 1, 0, 2, 0, 1, 1, 1, 1, 1};
    for (int32_t i = 0; i < 26; ++i) EXPECT_EQ(BounceFrames[i], expected[i]) << i;
}

struct SplitCase {
    const char* Name;
    Picture Position;
    int32_t DropRows;
    bool PivotLanded;
    bool OtherLanded;
};

class MeasureSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(MeasureSplit, Finds) {
    const SplitCase& c = GetParam();
    auto scene = MakeScene(c.Position);
    // The distance is both returned and stored in the pair, and the two must agree.
    EXPECT_EQ(scene.F().MeasureSplit(scene.P()), c.DropRows);
    EXPECT_EQ(scene.P().DropRows, c.DropRows);
    EXPECT_EQ(scene.P().PivotLanded, c.PivotLanded);
    EXPECT_EQ(scene.P().OtherLanded, c.OtherLanded);
}

// In the first case the pivot rests on the R in row 1 while the other half has three empty rows
// below it, so it drops 3. The upright pair has an empty row below it and still counts as landed,
// since its halves cannot separate.
INSTANTIATE_TEST_SUITE_P(
    Pairs, MeasureSplit,
    testing::Values(SplitCase{"OtherHangsOverAGap", {".@*.", ".R..", ".R..", ".R.."}, 3, true, false},
                    SplitCase{"PivotHangsOverAGap", {"*@..", "x...", "...."}, 2, false, true},
                    SplitCase{"BothSupported", {"..@*", "..RG"}, 0, true, true},
                    SplitCase{"BothOnTheFloor", {"*@.."}, 0, true, true},
                    SplitCase{"UprightIsAlwaysSupported", {"..*.", "..@.", "...."}, 0, true, true}),
    [](const testing::TestParamInfo<SplitCase>& info) { return info.param.Name; });

struct DropCase {
    int32_t DropRows;
    int32_t EndFrame;  // first t at which the drop has ended
};

class StepSplitFall : public testing::TestWithParam<DropCase> {};

TEST_P(StepSplitFall, EndsAtFrame) {
    const DropCase c = GetParam();
    auto scene = MakeScene({".@*", "..."});
    ActivePair& pair = scene.P();
    // The flags and the distance are set by hand, without MeasureSplit. StepSplitFall works from
    // the pair alone, so a drop of 32 rows can be tested in a scene of two.
    pair.PivotLanded = true;
    pair.OtherLanded = false;
    pair.DropRows = c.DropRows;
    constexpr int32_t CellHeight = 16;
    int32_t lastOffset = -1;
    for (int32_t t = 0; t < c.EndFrame; ++t) {
        ASSERT_FALSE(scene.F().StepSplitFall(t, pair, CellHeight)) << t;
        // The offset may stand still but must not go back, and it must not pass the landing row.
        EXPECT_GE(pair.DropOffset, lastOffset);
        EXPECT_LE(pair.DropOffset, c.DropRows * CellHeight);
        lastOffset = pair.DropOffset;
    }
    // DropAnim stays 0 during the fall and becomes 1 on the frame that ends it.
    EXPECT_EQ(pair.DropAnim, 0);
    EXPECT_TRUE(scene.F().StepSplitFall(c.EndFrame, pair, CellHeight));
    EXPECT_EQ(pair.DropOffset, c.DropRows * CellHeight);
    EXPECT_EQ(pair.DropAnim, 1);
}

// The end frame is not simply the first frame at which the distance is covered: a free fall is at
// 512 pixels, 32 rows of 16, on frame 61, yet a drop of 32 rows ends on frame 62.
INSTANTIATE_TEST_SUITE_P(Rows, StepSplitFall,
                         testing::Values(DropCase{1, 9}, DropCase{2, 14}, DropCase{31, 60},
                                         DropCase{32, 62}));

TEST(StepSplitFall, DropOffsetFollowsTheAcceleratingFallInPixels) {
    auto scene = MakeScene({".@*", "..."});
    ActivePair& pair = scene.P();
    pair.OtherLanded = false;
    // Fifty rows of 16 pixels are 800, beyond the largest offset in the table, so no case is cut
    // short by the landing. From frame 60 on the fall gains 16 pixels a frame: 496 + 10 * 16 = 656
    // at frame 70.
    pair.DropRows = 50;
    const struct {
        int32_t T;
        int32_t CellHeight;
        int32_t Offset;
    } cases[] = {{0, 16, 1}, {5, 16, 8}, {5, 24, 12}, {60, 16, 496}, {61, 16, 512}, {70, 16, 656}};
    for (const auto& c : cases) {
        EXPECT_FALSE(scene.F().StepSplitFall(c.T, pair, c.CellHeight));
        EXPECT_EQ(pair.DropOffset, c.Offset) << c.T << " " << c.CellHeight;
    }
}

TEST(StepSplitFall, NothingDropsWhenBothHalvesLanded) {
    auto scene = MakeScene({".@*", "..."});
    // With nothing to drop the very first frame reports the end, and DropAnim goes straight to 15
    // rather than 1.
    EXPECT_TRUE(scene.F().StepSplitFall(0, scene.P(), 16));
    EXPECT_EQ(scene.P().DropAnim, 15);
}

TEST(PlacePair, WritesBothPiecesAsANewStepWithOnePairDrawn) {
    auto scene = MakeScene({"......", ".*@...", "..R...", "..R...", "......"});
    Field& f = scene.F();
    // Finds a drop of 3 rows for G, which therefore ends in row 1 + 3 = 4 while R stays in row 1.
    f.MeasureSplit(scene.P());
    History history;
    f.PlacePair(scene.P(), &history);
    EXPECT_EQ(Draw(f, nullptr, 0), (Picture{"......", "..R...", "..R...", "..R...", ".G...."}));
    ASSERT_NE(history.Current, history.Root.get());
    EXPECT_EQ(history.Current->PairsDrawn, 1);
    EXPECT_EQ(history.Current->Changes.size(), 2u);
}

TEST(PlacePair, AnUprightPairStaysWhereItIsAndWithoutHistoryNothingIsRecorded) {
    auto scene = MakeScene({"...", ".@.", ".*.", "..."});
    Field& f = scene.F();
    f.MeasureSplit(scene.P());
    f.PlacePair(scene.P(), nullptr);
    // The row below the pair stays empty: placing an upright pair does not make it fall, which is
    // left to gravity.
    EXPECT_EQ(Draw(f, nullptr, 0), (Picture{"...", ".R.", ".G.", "..."}));
}

}  // namespace
