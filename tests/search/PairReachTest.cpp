// Where a dealt pair can be put: hand-made fields with a known answer, and small fields on
// which the answer is checked against the game's own Moving step driven by every short key
// sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "search/PairReach.h"
#include "support/GameHarness.h"

namespace {

using Rows = std::vector<std::string>;
// Pivot cell and other cell, after the tear.
using Cells = std::tuple<int32_t, int32_t, int32_t, int32_t>;

std::set<Cells> CellsOf(const std::vector<Placement>& placements) {
    std::set<Cells> cells;
    for (const Placement& p : placements) cells.insert({p.PivotX, p.PivotY, p.OtherX, p.OtherY});
    return cells;
}

std::set<Cells> Reach(int32_t width, int32_t height, const Rows& rows) {
    Field field(width, height, true, 1, 4, 4, 0);
    Picture::Paint(field, rows);
    PairReach reach;
    const std::set<Cells> cells = CellsOf(reach.Find(field));
    EXPECT_EQ(Picture::Of(field, height + 2), [&] {
        Field fresh(width, height, true, 1, 4, 4, 0);
        Picture::Paint(fresh, rows);
        return Picture::Of(fresh, height + 2);
    }()) << "the field is given back as it was";
    return cells;
}

// The cells that some placement's pieces rest in, as a picture of the field with its two
// hidden rows: 'X' for such a cell, '.' for any other.
Rows ReachMap(int32_t width, int32_t height, const std::set<Cells>& cells) {
    Rows map(static_cast<size_t>(height + 2), std::string(static_cast<size_t>(width), '.'));
    for (const auto& [px, py, ox, oy] : cells) {
        map[static_cast<size_t>(py + 2)][static_cast<size_t>(px)] = 'X';
        map[static_cast<size_t>(oy + 2)][static_cast<size_t>(ox)] = 'X';
    }
    return map;
}

TEST(PairReach, WallsAndHiddenRowsDecideWhichColumnsThePairReaches) {
    struct Case {
        const char* Name;
        Rows Field;  // rows -2 .. 1 of a 4 x 2 field
        Rows Map;
    };
    const std::vector<Case> cases = {
        {"a wall of pieces up into the hidden rows closes the columns beyond it",
         {"....", "..o.", "..o.", "..o."},
         {"....", "....", "XX..", "XX.."}},
        {"a wall up to the top visible row is passed over through the hidden rows",
         {"....", "....", "..o.", "..o."},
         {"..X.", "..X.", "XX.X", "XX.X"}},
        {"a piece in the top hidden row lets only a lying pair pass, which tears beyond the wall",
         {"..o.", "....", "..o.", "..o."},
         {"....", "..X.", "XX.X", "XX.X"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ReachMap(4, 2, Reach(4, 2, c.Field)), c.Map);
    }
}

TEST(PairReach, AKickAndTheQuickFlipReachWhatNoMoveDoes) {
    // A shaft one column wide from the top hidden row down (column 1, where pairs are dealt),
    // walled on both sides; on the bottom row a pocket opens to the right.
    const Rows shaft = {"#.#", "#.#", "#.#", "#.#", "#.."};
    const std::set<Cells> cells = Reach(3, 3, shaft);
    const std::set<Cells> expected = {
        {1, 2, 1, 1},  // as dealt, at the bottom
        {1, 1, 1, 2},  // flipped in the shaft: the pieces traded places
        {1, 2, 2, 2},  // turned right into the pocket
        {2, 2, 1, 2},  // turned left against the wall: kicked right, the pivot in the pocket
    };
    EXPECT_EQ(cells, expected);

    // Without the pocket the pair can only be flipped.
    EXPECT_EQ(Reach(3, 3, {"#.#", "#.#", "#.#", "#.#", "#.#"}),
              (std::set<Cells>{{1, 2, 1, 1}, {1, 1, 1, 2}}));
}

TEST(PairReach, ATakenSpawnCellEndsTheGame) {
    EXPECT_TRUE(Reach(3, 2, {"...", "...", ".o.", ".o."}).empty());
    // Taken hidden cells above the spawn cell do not end it.
    EXPECT_FALSE(Reach(3, 2, {".o.", ".o.", "...", "..."}).empty());
}

// --- the game's own Moving step, driven by every short key sequence ---

// The keys of one frame: none or one of the steering keys. A key stays down as long as
// consecutive frames name it.
constexpr std::array<InputButton::Value, 7> FrameKeys = {
    InputButton::None, InputButton::Left,    InputButton::Right,  InputButton::Up,
    InputButton::Down, InputButton::RotateL, InputButton::RotateR};

// What a frame of Moving reads and writes: the step's counters, the pair and the sampled
// input, with the key that was down in the last frame.
struct MovingState {
    Pair Pieces;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Rotation = 0;
    int32_t RotationAnim = 0;
    bool Grounded = false;
    int32_t LandAnim = 0;
    bool PivotLanded = true;
    bool OtherLanded = true;
    bool FlipArmed = false;
    bool LandDone = true;
    int32_t Frames = 0;
    int32_t GravityCounter = 0;
    int32_t LockTimer = 0;
    bool Locked = false;
    InputState Input{1};
    InputButton::Value Key = InputButton::None;
    int32_t KeyFrames = 0;  // length of the key sequence that led here
};

// Everything that decides what later frames of Moving do with the pair, packed into one
// number: the landing animation and flags only count frames for the tear, the queue's slide
// ends at frame 16, the automatic fall is due at multiples of 8, and of the keys only
// whether one was down in the last frame counts (taps are never held; Up and Down act
// alike however long they are held).
uint64_t KeyOf(const MovingState& s, bool gravity) {
    uint64_t key = 0;
    const auto put = [&key](int64_t value, int bits) {
        key = (key << bits) | (static_cast<uint64_t>(value) & ((uint64_t{1} << bits) - 1));
    };
    put(s.X, 6);
    put(s.Y + 1, 7);
    put(s.Rotation, 2);
    put(s.RotationAnim + 7, 4);
    put(s.Pieces.XOffset + 1, 2);
    put(s.Pieces.YOffset + 1, 2);
    put(s.FlipArmed, 1);
    put(std::min(s.Frames, 16), 5);
    put(gravity ? s.GravityCounter % 8 : 0, 3);
    put(std::clamp(s.LockTimer, -255, 60) + 256, 9);
    put(s.Locked, 1);
    put(s.Key, 3);
    return key;
}

// The keyboard of the walk: at most one key down.
class OneKey : public Platform::KeySource {
  public:
    bool IsDown(int virtualKey) const override { return virtualKey != 0 && virtualKey == Down; }
    bool CursorPosition(int32_t&, int32_t&) const override { return false; }
    int Down = 0;
};

// A tap of a sideways or turning key is one frame down; Up and Down may be held.
bool IsTap(InputButton::Value key) {
    return key != InputButton::None && key != InputButton::Up && key != InputButton::Down;
}

// Sequences of up to this many frames reach every place on the small fields below, and
// the walk stops before the counters of the lock delay and the automatic fall multiply its
// states.
constexpr int32_t MaxKeyFrames = 16;

std::set<Cells> WalkMoving(int32_t width, int32_t height, int32_t gravity, const Rows& rows, size_t& states) {
    GameHarness game;
    game.Config.FieldWidth = width;
    game.Config.FieldHeight = height;
    game.Config.Gravity = gravity;
    game.Build(0);
    game.SetRows(rows);
    game.Tap(InputButton::Start);
    std::set<Cells> placed;
    if (game.StepUntilStep("Moving", 200) < 0) return placed;  // game over
    // The keys act from the end of the queue's slide on: the pair cannot be placed before it,
    // and its 16 frame counts would only multiply the states of the walk.
    game.Step(16);
    Field& field = game.TheField();
    auto& moving = *game.StepAs<Game::Sequence::Moving>();
    ActivePair& pair = *game.Source().Active;

    const auto save = [&](MovingState& s) {
        s.Pieces = *pair.Pieces;
        s.X = pair.X;
        s.Y = pair.Y;
        s.Rotation = pair.Rotation;
        s.RotationAnim = pair.RotationAnim;
        s.Grounded = pair.Grounded;
        s.LandAnim = pair.LandAnim;
        s.PivotLanded = pair.PivotLanded;
        s.OtherLanded = pair.OtherLanded;
        s.FlipArmed = pair.FlipArmed;
        s.LandDone = pair.LandDone;
        s.Frames = moving.Frames;
        s.GravityCounter = moving.GravityCounter;
        s.LockTimer = moving.LockTimer;
        s.Locked = moving.Locked;
        s.Input = *game.Input;
    };
    const auto load = [&](const MovingState& s) {
        *pair.Pieces = s.Pieces;
        pair.X = s.X;
        pair.Y = s.Y;
        pair.Rotation = s.Rotation;
        pair.RotationAnim = s.RotationAnim;
        pair.Grounded = s.Grounded;
        pair.LandAnim = s.LandAnim;
        pair.PivotLanded = s.PivotLanded;
        pair.OtherLanded = s.OtherLanded;
        pair.FlipArmed = s.FlipArmed;
        pair.LandDone = s.LandDone;
        moving.Frames = s.Frames;
        moving.GravityCounter = s.GravityCounter;
        moving.LockTimer = s.LockTimer;
        moving.Locked = s.Locked;
        *game.Input = s.Input;
    };

    std::vector<MovingState> queue(1);
    std::unordered_set<uint64_t> seen;
    seen.reserve(1 << 20);
    OneKey keyboard;
    save(queue.back());
    seen.insert(KeyOf(queue.back(), gravity != 0));
    for (size_t next = 0; next < queue.size(); ++next) {
        if (queue[next].KeyFrames == MaxKeyFrames) continue;
        for (InputButton::Value key : FrameKeys) {
            if (IsTap(key) && key == queue[next].Key) continue;
            load(queue[next]);
            keyboard.Down = key == InputButton::None ? 0 : game.VirtualKey(key);
            game.Input->Sample(true, game.Config, keyboard);
            const std::unique_ptr<Game::Sequence::Step> after = moving.Update(game.Context());
            if (after) {
                // Locked and handed to the tear: where do its pieces come to rest?
                History record;
                field.PlacePair(pair, &record);
                const std::vector<CellChange>& changes = record.Current->Changes;
                placed.insert({changes[0].Column, changes[0].Row, changes[1].Column, changes[1].Row});
                for (auto c = changes.rbegin(); c != changes.rend(); ++c)
                    WriteCell(field, c->Column, c->Row, c->OldKind, nullptr);
                continue;
            }
            MovingState state;
            save(state);
            state.Key = key;
            state.KeyFrames = queue[next].KeyFrames + 1;
            if (seen.insert(KeyOf(state, gravity != 0)).second) queue.push_back(state);
        }
    }
    states = queue.size();
    return placed;
}

TEST(PairReach, EqualsEveryPlaceTheMovingStepReachesWithAnyKeys) {
    struct Case {
        int32_t Width;
        int32_t Height;
        Rows Field;
        int32_t Gravity;
    };
    const std::vector<Case> cases = {
        {3, 3, {"#.#", "#.#", "#.#", "#.#", "#.."}, 1}, {3, 3, {"#.#", "#.#", "#.#", "#.#", "#.."}, 0},
        {4, 2, {"....", "....", "..o.", "..o."}, 0},    {3, 2, {"...", "...", "1..", "1.1"}, 1},
        {3, 2, {"...", "...", "1..", "1.1"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Width << "x" << c.Height << " gravity " << c.Gravity);
        size_t states = 0;
        const std::set<Cells> walked = WalkMoving(c.Width, c.Height, c.Gravity, c.Field, states);
        EXPECT_EQ(Reach(c.Width, c.Height, c.Field), walked);
        EXPECT_GT(states, 1000u) << "the walk went nowhere";
    }
}

}  // namespace
