// The pair under control: dealing and release, moves, turns with their kicks and flips,
// and the per-frame steering. Positions are pictures (tests/support/RulesPicture.h): '@' is
// the pivot, '*' the other piece.
#include <gtest/gtest.h>

#include "field/Field.h"
#include "sequence/ActivePair.h"
#include "support/RulesPicture.h"

using RulesPicture::Draw;
using RulesPicture::MakeScene;
using Picture = std::vector<std::string>;

namespace {

// Lets a row of the turn table name its direction as data; DoTurn maps it to the matching method.
enum class Turn { Left, Right };

// The result is that of RotateLeft or RotateRight: true when the pair was kicked up or down. It
// does not tell whether the turn was made, since a free turn, a sideways kick, a flip and a
// blocked turn all give false. A flip is reported through flipped.
bool DoTurn(ActivePair& pair, const Field& field, Turn turn, bool& flipped) {
    return turn == Turn::Left ? pair.RotateLeft(field, flipped) : pair.RotateRight(field, flipped);
}

}  // namespace

TEST(ActivePairTest, TakePairDealsTheHeadOfTheQueueAndReleaseGivesItBack) {
    Field field(6, 12, false, 1, 4, 4, 0);
    PairSource& source = *field.Source;
    // Both pairs are copied before the deal, because TakePair empties slot 0 of the queue and the
    // pointer there can no longer be read.
    const Pair head = *source.Queue[0];
    const Pair second = *source.Queue[1];

    // Integer arithmetic gives the column left of the middle: for width 6, 7 / 2 - 1 = 2, the X
    // expected below.
    source.TakePair((field.Width + 1) / 2 - 1);

    // An ASSERT rather than an EXPECT, since the next line dereferences the pointer.
    ASSERT_NE(source.Active, nullptr);
    const ActivePair& pair = *source.Active;
    // The deal leaves slot 0 empty and does not shift the queue: the second pair is still in slot
    // 1.
    EXPECT_EQ(source.Queue[0], nullptr);
    EXPECT_EQ(source.Queue[1]->Pivot, second.Pivot);
    EXPECT_EQ(pair.Pieces->Pivot, head.Pivot);
    EXPECT_EQ(pair.Pieces->Other, head.Other);
    EXPECT_EQ(pair.Pieces->XOffset, 0);
    EXPECT_EQ(pair.Pieces->YOffset, -1);  // enters half a cell above row 0
    EXPECT_EQ(pair.X, 2);
    EXPECT_EQ(pair.Y, 0);
    EXPECT_EQ(pair.Rotation, 0);
    EXPECT_EQ(pair.RotationAnim, 0);
    EXPECT_FALSE(pair.Grounded);
    EXPECT_EQ(pair.LandAnim, 0);
    EXPECT_EQ(pair.DropAnim, 0);
    // Both halves count as landed from the start; StartLanding decides them anew when the pair
    // comes down.
    EXPECT_TRUE(pair.PivotLanded);
    EXPECT_TRUE(pair.OtherLanded);
    EXPECT_EQ(pair.DropOffset, 0);
    EXPECT_EQ(pair.DropRows, 0);
    EXPECT_FALSE(pair.FlipArmed);
    EXPECT_TRUE(pair.LandDone);
    EXPECT_FALSE(pair.DropLandDone);

    // Gives the release a sideways offset to clear. The vertical one is still -1 from the deal, so
    // both zeros checked below are the work of ReleaseActivePair.
    source.Active->Pieces->XOffset = 1;
    std::unique_ptr<Pair> released = source.ReleaseActivePair();
    ASSERT_NE(released, nullptr);
    EXPECT_EQ(source.Active, nullptr);
    EXPECT_EQ(released->Pivot, head.Pivot);
    EXPECT_EQ(released->Other, head.Other);
    EXPECT_EQ(released->XOffset, 0);
    EXPECT_EQ(released->YOffset, 0);

    // With no pair under control a release gives null, so calling it twice is allowed.
    EXPECT_EQ(source.ReleaseActivePair(), nullptr);
}

// Runs one turn for each picture and checks where the pair ends, what the call reports and which
// of its fields change. A blocked target cell moves the pivot one cell the opposite way, and the
// other piece takes the cell the kick has opened up.
TEST(ActivePairTest, TurnsKickAwayFromWhatTheOtherPieceWouldEnter) {
    struct Case {
        const char* Name;
        Picture Before;
        Turn Direction;
        Picture After;
        bool KickedVertically;
        int32_t RotationAnim;
        int32_t XOffset;  // a sideways kick clears the one-frame sideways offset
    };
    // In the first case the pivot is in column 0 and the other piece would need column -1, so the
    // pivot goes to column 1 and the other piece to column 0. In the floor case the pivot is in
    // row 2 and the other piece would need row 3, so the pivot rises to row 1.
    const Case cases[] = {
        {"left wall pushes the pair right",
         {"*..", "@..", "..."},
         Turn::Left,
         {"...", "*@.", "..."},
         false,
         -7,
         0},
        {"right wall pushes the pair left",
         {"..*", "..@", "..."},
         Turn::Right,
         {"...", ".@*", "..."},
         false,
         7,
         0},
        {"the floor lifts a lying pair",
         {"...", "...", "@*."},
         Turn::Right,
         {"...", "@..", "*.."},
         true,
         7,
         1},
        {"a piece below lifts the pair",
         {"...", "*@.", ".S.", "..."},
         Turn::Left,
         {".@.", ".*.", ".S.", "..."},
         true,
         -7,
         1},
        {"a piece above pushes the pair down",
         {".S.", ".@*", "...", "..."},
         Turn::Left,
         {".S.", ".*.", ".@.", "..."},
         true,
         -7,
         1},
        {"a free turn needs no kick",
         {"...", ".*.", ".@.", "..."},
         Turn::Left,
         {"...", "...", "*@.", "..."},
         false,
         -7,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto scene = MakeScene(c.Before);
        // Starting from 1 tells the kicks apart: a sideways kick leaves 0, while a vertical kick
        // or a free turn leaves the 1 alone.
        scene.P().Pieces->XOffset = 1;
        // Starts true so that the check below proves the turn itself writes false.
        bool flipped = true;
        const bool kicked = DoTurn(scene.P(), scene.F(), c.Direction, flipped);
        EXPECT_EQ(Draw(scene), c.After);
        EXPECT_EQ(kicked, c.KickedVertically);
        EXPECT_FALSE(flipped);
        EXPECT_EQ(scene.P().RotationAnim, c.RotationAnim);
        // A vertical kick grounds the pair, which costs lock time.
        EXPECT_EQ(scene.P().Grounded, c.KickedVertically);
        EXPECT_EQ(scene.P().Pieces->XOffset, c.XOffset);
    }
}

// The stones in columns 0 and 2 block both the turn to the left and the kick to the right, so the
// first press can only arm the flip. The second press finds it armed and swaps the pieces.
TEST(ActivePairTest, InAOneColumnWellTheSecondPressFlipsThePair) {
    auto scene = MakeScene({
        "S.S",
        "S*S",
        "S@S",
    });
    ActivePair& pair = scene.P();
    bool flipped = true;

    EXPECT_FALSE(pair.RotateLeft(scene.F(), flipped));
    EXPECT_FALSE(flipped);
    EXPECT_TRUE(pair.FlipArmed);
    // A turn that was not made starts no animation.
    EXPECT_EQ(pair.RotationAnim, 0);
    EXPECT_EQ(Draw(scene), (Picture{"S.S", "S*S", "S@S"}));

    EXPECT_FALSE(pair.RotateLeft(scene.F(), flipped));  // a flip is no vertical kick
    EXPECT_TRUE(flipped);
    EXPECT_FALSE(pair.FlipArmed);
    // A flip starts the same animation as a turn, with the sign taken from the key: -7 for left, 7
    // for right.
    EXPECT_EQ(pair.RotationAnim, -7);
    EXPECT_TRUE(pair.Grounded);  // the other piece now rests on the floor
    EXPECT_EQ(Draw(scene), (Picture{"S.S", "S@S", "S*S"}));

    // And back: the pivot moves down onto the place of the other piece.
    pair.Grounded = false;
    // The flip disarmed itself, so the way back again takes two presses: one to arm, one to swap.
    EXPECT_FALSE(pair.RotateRight(scene.F(), flipped));
    EXPECT_FALSE(flipped);
    EXPECT_FALSE(pair.RotateRight(scene.F(), flipped));
    EXPECT_TRUE(flipped);
    EXPECT_EQ(pair.RotationAnim, 7);
    EXPECT_TRUE(pair.Grounded);
    EXPECT_EQ(Draw(scene), (Picture{"S.S", "S*S", "S@S"}));
}

// In the picture the dashes divide the hidden rows -2 and -1 from row 0, so the pivot starts in
// row -1 with the other piece above it in row -2.
TEST(ActivePairTest, AFlipThatWouldLiftThePivotIntoTheTopRowFailsAndDisarms) {
    // Two pieces trade places, so a flip fits wherever the pair is, except that the pivot
    // may not take the other piece's place in row -2.
    auto scene = MakeScene({
        "S*S",
        "S@S",
        "---",
        "S.S",
    });
    ActivePair& pair = scene.P();
    pair.Pieces->YOffset = 1;
    bool flipped = true;
    pair.RotateLeft(scene.F(), flipped);
    EXPECT_TRUE(pair.FlipArmed);
    // Set again because a failed turn can clear the offset, as
    // ATurnThatFailsAfterItsKickStillCompletesTheHalfStep shows. Without a nonzero start the check
    // that a failed flip restores it would prove nothing.
    pair.Pieces->YOffset = 1;
    EXPECT_FALSE(pair.RotateLeft(scene.F(), flipped));
    EXPECT_FALSE(flipped);
    EXPECT_FALSE(pair.FlipArmed);
    EXPECT_EQ(pair.RotationAnim, 0);
    EXPECT_EQ(pair.Pieces->YOffset, 1) << "a failed flip gives back the offset";
    EXPECT_EQ(Draw(scene), (Picture{"S*S", "S@S", "---", "S.S"}));
}

// The stones above and below block the turn and its vertical kick alike. A flip needs a standing
// pair, so the second press fails too and just takes the arming away.
TEST(ActivePairTest, ABlockedLyingPairNeverFlipsItsPressesOnlyArmAndDisarm) {
    auto scene = MakeScene({
        "SS",
        "@*",
        "SS",
    });
    bool flipped = false;
    // Each value is the FlipArmed expected after that press: the first arms, the second tries the
    // flip, fails and disarms, and the next two repeat this.
    for (bool armed : {true, false, true, false}) {
        EXPECT_FALSE(scene.P().RotateLeft(scene.F(), flipped));
        EXPECT_FALSE(flipped);
        EXPECT_EQ(scene.P().FlipArmed, armed);
        EXPECT_EQ(Draw(scene), (Picture{"SS", "@*", "SS"}));
    }
}

TEST(ActivePairTest, OnlyAChangeOfColumnOrRotationDisarmsTheFlip) {
    auto scene = MakeScene({
        "....",
        ".*..",
        ".@..",
        "....",
        "....",
    });
    ActivePair& pair = scene.P();
    pair.FlipArmed = true;

    EXPECT_FALSE(pair.MoveDown(scene.F()));
    EXPECT_TRUE(pair.FlipArmed) << "a change of row alone keeps it";
    // MoveDown left the offset at -1, and that value is passed on as the one noted when the frame
    // began, so this call completes the step.
    pair.FinishHalfStep(scene.F(), MoveKind::Down, -1);
    EXPECT_TRUE(pair.FlipArmed);

    pair.MoveRight(scene.F());
    EXPECT_FALSE(pair.FlipArmed);

    // Armed by hand once more, since the move to the right has cleared it and the turn needs
    // something to disarm.
    pair.FlipArmed = true;
    bool flipped = false;
    pair.RotateLeft(scene.F(), flipped);
    EXPECT_FALSE(pair.FlipArmed);
}

TEST(ActivePairTest, MovesReportBlocksAndLeaveABlockedPairAsItWas) {
    struct Case {
        const char* Name;
        Picture Before;
        // A plain function pointer, so the lambdas assigned to it must not capture anything.
        bool (*Move)(ActivePair&, const Field&);  // true when blocked
        Picture After;
        bool Blocked;
        int32_t XOffset;
        int32_t YOffset;
    };
    auto down = [](ActivePair& p, const Field& f) { return p.MoveDown(f); };
    auto up = [](ActivePair& p, const Field& f) { return p.MoveUp(f); };
    // The sideways wrappers return a fixed false, so Blocked says nothing for those rows of the
    // table. A blocked sideways move shows in the unchanged picture and in an XOffset of 0.
    auto left = [](ActivePair& p, const Field& f) {
        p.MoveLeft(f);
        return false;
    };
    auto right = [](ActivePair& p, const Field& f) {
        p.MoveRight(f);
        return false;
    };
    // After a move the offset points back to the cell the pair came from: -1 after down, 1 after
    // up, 1 after left, -1 after right. A blocked move leaves it at 0.
    const Case cases[] = {
        {"down", {".*.", ".@.", "..."}, down, {"...", ".*.", ".@."}, false, 0, -1},
        {"down onto the floor", {"...", ".*.", ".@."}, down, {"...", ".*.", ".@."}, true, 0, 0},
        {"down onto a piece", {".*.", ".@.", ".G."}, down, {".*.", ".@.", ".G."}, true, 0, 0},
        {"up", {"...", ".*.", ".@."}, up, {".*.", ".@.", "..."}, false, 0, 1},
        {"up under a stone", {".S.", ".*.", ".@."}, up, {".S.", ".*.", ".@."}, true, 0, 0},
        {"left", {"...", ".*.", ".@."}, left, {"...", "*..", "@.."}, false, 1, 0},
        {"left into the wall", {"...", "*..", "@.."}, left, {"...", "*..", "@.."}, false, 0, 0},
        {"right", {"...", ".*.", ".@."}, right, {"...", "..*", "..@"}, false, -1, 0},
        {"right against a piece", {"...", ".*x", ".@."}, right, {"...", ".*x", ".@."}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto scene = MakeScene(c.Before);
        EXPECT_EQ(c.Move(scene.P(), scene.F()), c.Blocked);
        EXPECT_EQ(Draw(scene), c.After);
        EXPECT_EQ(scene.P().Pieces->XOffset, c.XOffset);
        EXPECT_EQ(scene.P().Pieces->YOffset, c.YOffset);
        EXPECT_FALSE(scene.P().Grounded);  // a half step is pending, or nothing moved
    }
}

TEST(ActivePairTest, APairHalfwayBetweenRowsMustFitInBoth) {
    // Moving down from rows 0..1 to rows 1..2: drawn half a cell up, it still covers 0..1.
    auto sideways = MakeScene({
        "S...",
        ".*..",
        ".@..",
        "....",
    });
    ActivePair& pair = sideways.P();
    // Stands for a step down in progress: besides rows 1 and 2 the pair now needs row 0 free in
    // the new column, where the stone is.
    pair.Pieces->YOffset = -1;
    pair.MoveLeft(sideways.F());
    EXPECT_EQ(pair.X, 1) << "the stone is in the row it comes from";
    // With the offset back at 0 just rows 1 and 2 count, and column 0 is empty there, so the same
    // move now succeeds.
    pair.FinishHalfStep(sideways.F(), MoveKind::Down, -1);
    pair.MoveLeft(sideways.F());
    EXPECT_EQ(pair.X, 0);

    // Turning left needs (0, 2) and, for the row it comes from, (0, 1): kicked right.
    auto turning = MakeScene({
        "....",
        "S*..",
        ".@..",
        "....",
    });
    turning.P().Pieces->YOffset = -1;
    bool flipped = false;
    EXPECT_FALSE(turning.P().RotateLeft(turning.F(), flipped));
    EXPECT_EQ(Draw(turning), (Picture{"....", "S...", ".*@.", "...."}));
    // A sideways kick leaves the vertical half step pending.
    EXPECT_EQ(turning.P().Pieces->YOffset, -1);
}

TEST(ActivePairTest, ATurnThatFailsAfterItsKickStillCompletesTheHalfStep) {
    // Moving up from rows 1..2: the pair also covers row 2, so turning the other piece
    // below hits the stone in row 3, and the kick up hits the stone in row 0.
    auto scene = MakeScene({
        ".S.",
        "*@.",
        "...",
        ".S.",
    });
    ActivePair& pair = scene.P();
    pair.Pieces->YOffset = 1;
    bool flipped = false;
    EXPECT_FALSE(pair.RotateLeft(scene.F(), flipped));
    EXPECT_EQ(Draw(scene), (Picture{".S.", "*@.", "...", ".S."}));
    // The attempted kick clears the offset and the failure does not bring it back, unlike a failed
    // flip, which restores it.
    EXPECT_EQ(pair.Pieces->YOffset, 0);
    EXPECT_EQ(pair.RotationAnim, 0);
    EXPECT_TRUE(pair.FlipArmed);
}

TEST(ActivePairTest, ThePivotNeverEntersTheTopHiddenRow) {
    auto scene = MakeScene({
        "...",
        ".@*",
        "---",
        "...",
        "...",
    });
    ActivePair& pair = scene.P();
    // True means blocked: the cell above is empty, but it lies in row -2, which the pivot may not
    // enter.
    EXPECT_TRUE(pair.MoveUp(scene.F()));
    EXPECT_EQ(pair.Y, -1);

    // The other piece may go up there.
    bool flipped = false;
    EXPECT_FALSE(pair.RotateLeft(scene.F(), flipped));
    EXPECT_EQ(Draw(scene), (Picture{".*.", ".@.", "---", "...", "..."}));
    EXPECT_TRUE(pair.MoveUp(scene.F()));
    // Flip is called directly here and needs no arming. It refuses because the pivot would have to
    // take the other piece's place in row -2.
    EXPECT_FALSE(pair.Flip(scene.F(), MoveKind::RotateLeft));
    EXPECT_EQ(Draw(scene), (Picture{".*.", ".@.", "---", "...", "..."}));
}

TEST(ActivePairTest, FlipSwapsTheTwoPiecesOfAStandingPairOnly) {
    auto lying = MakeScene({"...", "@*.", "..."});
    EXPECT_FALSE(lying.P().Flip(lying.F(), MoveKind::RotateLeft));
    EXPECT_EQ(Draw(lying), (Picture{"...", "@*.", "..."}));

    auto standing = MakeScene({"...", ".@.", ".*.", "..."});
    // A pending half step, to show that a successful flip clears it.
    standing.P().Pieces->YOffset = -1;
    EXPECT_TRUE(standing.P().Flip(standing.F(), MoveKind::RotateRight));
    EXPECT_EQ(standing.P().Pieces->YOffset, 0);
    EXPECT_EQ(Draw(standing), (Picture{"...", ".*.", ".@.", "..."}));
}

TEST(ActivePairTest, GroundedOnlyWhenRestingWithNoHalfStepPending) {
    auto scene = MakeScene({"...", ".*.", ".@.", ".S."});
    ActivePair& pair = scene.P();
    EXPECT_TRUE(pair.IsGrounded(scene.F()));
    EXPECT_EQ(pair.Y, 2);
    // The stone is still right below, but a pair drawn half a cell up has not arrived yet, so it
    // does not count as resting.
    pair.Pieces->YOffset = -1;
    EXPECT_FALSE(pair.IsGrounded(scene.F()));
    pair.Pieces->YOffset = 0;
    // One row higher the cell under the pivot is free, so the pair is not grounded even without an
    // offset.
    pair.Y = 1;
    EXPECT_FALSE(pair.IsGrounded(scene.F()));
}

TEST(ActivePairTest, FinishHalfStepFollowsTheOffsetNotedAtTheStartOfTheFrame) {
    auto scene = MakeScene({"...", ".*.", ".@.", "..."});
    ActivePair& pair = scene.P();

    // Already cleared by a kick earlier in the frame: Grounded is still recomputed.
    pair.Y = 3;
    pair.Pieces->YOffset = 0;
    pair.Grounded = false;
    // The last argument decides, not the current offset: -1 belongs to Down and 1 to Up. Row 3 is
    // the bottom row, so the recomputed Grounded is true.
    pair.FinishHalfStep(scene.F(), MoveKind::Down, -1);
    EXPECT_TRUE(pair.Grounded);

    // The wrong direction, or no pending step: nothing happens.
    pair.Grounded = false;
    pair.Pieces->YOffset = 1;
    pair.FinishHalfStep(scene.F(), MoveKind::Down, 1);
    pair.FinishHalfStep(scene.F(), MoveKind::Up, 0);
    EXPECT_EQ(pair.Pieces->YOffset, 1);
    EXPECT_FALSE(pair.Grounded);
    // Direction and noted offset agree at last, so the offset is cleared and Grounded is computed
    // again.
    pair.FinishHalfStep(scene.F(), MoveKind::Up, 1);
    EXPECT_EQ(pair.Pieces->YOffset, 0);
    EXPECT_TRUE(pair.Grounded);
}

// A half that is not landed hangs over an empty cell. A standing pair counts as landed in both
// halves without a look at the ground: in the first case the row below it is empty.
TEST(ActivePairTest, StartLandingTellsWhichHalvesOfALyingPairRest) {
    struct Case {
        const char* Name;
        Picture Position;
        bool PivotLanded;
        bool OtherLanded;
    };
    const Case cases[] = {
        {"standing", {".*.", ".@.", "..."}, true, true},
        {"lying on the floor", {"...", "...", "*@."}, true, true},
        {"pivot on a piece", {"...", ".@*", ".G."}, true, false},
        {"other piece on a piece", {"...", "*@.", "x.."}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto scene = MakeScene(c.Position);
        // Cleared first, so that each true expected below must have been written by StartLanding.
        scene.P().PivotLanded = scene.P().OtherLanded = false;
        scene.P().StartLanding(scene.F());
        EXPECT_EQ(scene.P().PivotLanded, c.PivotLanded);
        EXPECT_EQ(scene.P().OtherLanded, c.OtherLanded);
        EXPECT_EQ(scene.P().LandAnim, 1);
    }
}

TEST(ActivePairTest, HeldDownMovesHalfARowPerFrameUntilBlocked) {
    auto scene = MakeScene({".*.", ".@.", "...", "..."});
    ActivePair& pair = scene.P();
    struct Frame {
        int32_t Y;
        int32_t YOffset;
        bool Blocked;
    };
    // From row 1, the first frame enters row 2 with offset -1 and the second only finishes that
    // step. Frames three and four do the same for row 3, and the fifth pushes against the floor
    // and reports it.
    const Frame frames[] = {{2, -1, false}, {2, 0, false}, {3, -1, false}, {3, 0, false}, {3, 0, true}};
    for (const Frame& expected : frames) {
        // Read before the call, which changes the offset. The value from the start of the frame
        // decides whether the frame finishes a step or begins a new one.
        const int32_t start = pair.Pieces->YOffset;
        EXPECT_EQ(pair.SteerVertical(scene.F(), start, false, true), expected.Blocked);
        EXPECT_EQ(pair.Y, expected.Y);
        EXPECT_EQ(pair.Pieces->YOffset, expected.YOffset);
    }
    EXPECT_TRUE(pair.Grounded);

    // Up takes the same two frames per row; with both held, Down wins.
    EXPECT_FALSE(pair.SteerVertical(scene.F(), 0, true, false));
    EXPECT_EQ(pair.Pieces->YOffset, 1);
    EXPECT_FALSE(pair.SteerVertical(scene.F(), 1, true, false));
    EXPECT_EQ(pair.Pieces->YOffset, 0);
    EXPECT_EQ(pair.Y, 2);
    // Down takes the pair from row 2 to row 3; had Up won, it would be in row 1.
    EXPECT_FALSE(pair.SteerVertical(scene.F(), 0, true, true));
    EXPECT_EQ(pair.Y, 3);
    // With neither key held SteerVertical does not finish the pending step, so the offset stays at
    // -1.
    EXPECT_FALSE(pair.SteerVertical(scene.F(), -1, false, false));
    EXPECT_EQ(pair.Pieces->YOffset, -1);
}

TEST(ActivePairTest, AHeldSidewaysMoveRepeatsAtMostEverySecondFrame) {
    auto scene = MakeScene({"......", "...*..", "...@.."});
    ActivePair& pair = scene.P();
    const int32_t columns[] = {2, 2, 1, 1, 0, 0};
    for (int32_t expected : columns) {
        // Saved before it is cleared, because a 1 here means the pair moved left in the previous
        // frame, and that holds back another move left. So column 3 becomes 2, waits a frame,
        // becomes 1, waits, and becomes 0.
        const int32_t start = pair.Pieces->XOffset;
        pair.Pieces->XOffset = 0;  // the Moving step clears it at the start of each frame
        pair.SteerHorizontal(scene.F(), start, true, false);
        EXPECT_EQ(pair.X, expected);
    }
    // Both directions in one frame after a left move: only the right one is allowed.
    pair.SteerHorizontal(scene.F(), 1, true, true);
    EXPECT_EQ(pair.X, 1);
    // With no previous move both happen, left first.
    pair.SteerHorizontal(scene.F(), 0, true, true);
    // Left goes from column 1 to 0 and right comes back to 1. The offset of -1 shows that the
    // right move was the last.
    EXPECT_EQ(pair.X, 1);
    EXPECT_EQ(pair.Pieces->XOffset, -1);
}

TEST(ActivePairTest, SteerRotationPrefersLeftAndClearsTheFlippedFlag) {
    auto scene = MakeScene({"...", ".*.", ".@.", "..."});
    ActivePair& pair = scene.P();
    bool flipped = true;
    // Even a frame without a turn key resets the flag, so a flip reported earlier is not seen
    // twice.
    EXPECT_FALSE(pair.SteerRotation(scene.F(), false, false, flipped));
    EXPECT_FALSE(flipped);
    EXPECT_EQ(pair.Rotation, 0);

    // With both keys only the left turn is made; if the right one followed, the rotation would be
    // back at 0.
    pair.SteerRotation(scene.F(), true, true, flipped);
    EXPECT_EQ(pair.Rotation, 1);
    EXPECT_EQ(pair.RotationAnim, -7);
    pair.SteerRotation(scene.F(), false, true, flipped);
    EXPECT_EQ(pair.Rotation, 0);
    EXPECT_EQ(pair.RotationAnim, 7);

    // Turning onto the floor reports the vertical kick.
    pair.Y = 3;
    pair.SteerRotation(scene.F(), false, true, flipped);  // to the right: rotation 3
    // From rotation 3 the next right turn puts the other piece below the pivot, where the floor
    // is, so the pair is lifted from row 3 to row 2.
    EXPECT_TRUE(pair.SteerRotation(scene.F(), false, true, flipped));
    EXPECT_EQ(pair.Rotation, 2);
    EXPECT_EQ(pair.Y, 2);
}
