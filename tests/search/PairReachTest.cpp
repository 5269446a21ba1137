// Where a dealt pair can be put: hand-made fields with a known answer, and small fields on
// which the answer is checked against the game's own Moving step driven by every short key
// sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "board/Board.h"
#include "search/BoardReach.h"
#include "search/KeyPath.h"
#include "search/ReachCache.h"
#include "search/PairReach.h"
#include "support/GameHarness.h"
#include "tools/FieldCode.h"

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

// A game at the first frame of the Moving step on a field, driven one Moving frame at a
// time by the keys of each frame, its state saved and loaded between the ways tried.
class MovingDriver {
  public:
    MovingDriver(int32_t width, int32_t height, int32_t gravity, const Rows& rows) {
        Game.Config.FieldWidth = width;
        Game.Config.FieldHeight = height;
        Game.Config.Gravity = gravity;
        Game.Build(0);
        Game.SetRows(rows);
        Game.Tap(InputButton::Start);
        Dealt = Game.StepUntilStep("Moving", 200) >= 0;  // else the game is over
    }

    bool Dealt = false;
    GameHarness Game;

    Field& TheField() { return Game.TheField(); }
    Game::Sequence::Moving& Step() { return *Game.StepAs<Game::Sequence::Moving>(); }
    ActivePair& Pair() { return *Game.Source().Active; }

    void Save(MovingState& s) {
        const ActivePair& pair = Pair();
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
        s.Frames = Step().Frames;
        s.GravityCounter = Step().GravityCounter;
        s.LockTimer = Step().LockTimer;
        s.Locked = Step().Locked;
        s.Input = *Game.Input;
    }
    void Load(const MovingState& s) {
        ActivePair& pair = Pair();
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
        Step().Frames = s.Frames;
        Step().GravityCounter = s.GravityCounter;
        Step().LockTimer = s.LockTimer;
        Step().Locked = s.Locked;
        *Game.Input = s.Input;
    }

    // One frame of Moving with this key down (or none). When the pair locks and is handed to
    // the tear: the cells its pieces come to rest in, the field given back as it was.
    std::optional<Cells> Frame(InputButton::Value key) {
        Keyboard.Down = key == InputButton::None ? 0 : Game.VirtualKey(key);
        Game.Input->Sample(true, Game.Config, Keyboard);
        const std::unique_ptr<Game::Sequence::Step> after = Step().Update(Game.Context());
        if (!after) return std::nullopt;
        Field& field = TheField();
        History record;
        field.PlacePair(Pair(), &record);
        const std::vector<CellChange>& changes = record.Current->Changes;
        const Cells placed = {changes[0].Column, changes[0].Row, changes[1].Column, changes[1].Row};
        for (auto c = changes.rbegin(); c != changes.rend(); ++c)
            WriteCell(field, c->Column, c->Row, c->OldKind, nullptr);
        return placed;
    }

  private:
    OneKey Keyboard;
};

std::set<Cells> WalkMoving(int32_t width, int32_t height, int32_t gravity, const Rows& rows, size_t& states) {
    MovingDriver game(width, height, gravity, rows);
    std::set<Cells> placed;
    if (!game.Dealt) return placed;
    // The keys act from the end of the queue's slide on: the pair cannot be placed before it,
    // and its 16 frame counts would only multiply the states of the walk.
    game.Game.Step(16);

    std::vector<MovingState> queue(1);
    std::unordered_set<uint64_t> seen;
    seen.reserve(1 << 20);
    game.Save(queue.back());
    seen.insert(KeyOf(queue.back(), gravity != 0));
    for (size_t next = 0; next < queue.size(); ++next) {
        if (queue[next].KeyFrames == MaxKeyFrames) continue;
        for (InputButton::Value key : FrameKeys) {
            if (IsTap(key) && key == queue[next].Key) continue;
            game.Load(queue[next]);
            if (const std::optional<Cells> cells = game.Frame(key)) {
                placed.insert(*cells);
                continue;
            }
            MovingState state;
            game.Save(state);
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

// --- the key paths, played through the Moving step ---

InputButton::Value ButtonOf(PairKey key) {
    switch (key) {
        case PairKey::Left: return InputButton::Left;
        case PairKey::Right: return InputButton::Right;
        case PairKey::Up: return InputButton::Up;
        case PairKey::Down: return InputButton::Down;
        case PairKey::RotateLeft: return InputButton::RotateL;
        case PairKey::RotateRight: return InputButton::RotateR;
    }
    return InputButton::None;
}

// The keys as the player gives them: each down for one frame and up for one, the last held
// until the pair locks. None when the pair locked early or never.
std::optional<Cells> PlayKeys(MovingDriver& game, const MovingState& dealt, const std::vector<PairKey>& keys) {
    game.Load(dealt);
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        if (game.Frame(ButtonOf(keys[i])) || game.Frame(InputButton::None)) return std::nullopt;
    }
    for (int frame = 0; frame < 400 && !keys.empty(); ++frame) {
        if (std::optional<Cells> cells = game.Frame(ButtonOf(keys.back()))) return cells;
    }
    return std::nullopt;
}

// Every placement on the field: its keys, played from the deal, land on its cells. Returns
// the placements tried.
size_t PlayEveryPlacement(int32_t width, int32_t height, int32_t gravity, const Rows& rows) {
    MovingDriver game(width, height, gravity, rows);
    if (!game.Dealt) return 0;
    MovingState dealt;
    game.Save(dealt);
    PairReach reach;
    const std::vector<Placement> placements = reach.Find(game.TheField());
    for (const Placement& p : placements) {
        const std::vector<PairKey> keys = KeysTo(game.TheField(), p);
        SCOPED_TRACE(::testing::Message() << "keys " << KeysText(keys, ',') << " for pivot " << p.PivotX << ","
                                          << p.PivotY << " other " << p.OtherX << "," << p.OtherY);
        EXPECT_TRUE(!keys.empty() && keys.back() == PairKey::Down);
        const std::optional<Cells> landed = PlayKeys(game, dealt, keys);
        EXPECT_EQ(landed, std::optional<Cells>(Cells(p.PivotX, p.PivotY, p.OtherX, p.OtherY)));
    }
    return placements.size();
}

TEST(KeyPath, TheKeysOfEachPlacementPlayedThroughTheMovingStepLandOnItsCells) {
    struct Case {
        int32_t Width;
        int32_t Height;
        Rows Field;
    };
    // The fields above, and a ceiling that the pair slides under along row 8.
    const std::vector<Case> fixtures = {
        {3, 3, {"#.#", "#.#", "#.#", "#.#", "#.."}},
        {3, 3, {"#.#", "#.#", "#.#", "#.#", "#.#"}},
        {4, 2, {"....", "....", "..o.", "..o."}},
        {4, 2, {"....", "..o.", "..o.", "..o."}},
        {4, 2, {"..o.", "....", "..o.", "..o."}},
        {3, 2, {"...", "...", "1..", "1.1"}},
        {6, 12, {"####..", "......", ".###..", "o###..", "o###.."}},
    };
    for (const Case& c : fixtures) {
        for (int32_t gravity : {1, 0}) {
            SCOPED_TRACE(::testing::Message() << c.Width << "x" << c.Height << " gravity " << gravity);
            EXPECT_GT(PlayEveryPlacement(c.Width, c.Height, gravity, c.Field), 0u);
        }
    }

    // Random fields of walls with caves under them, and garbage and stones, which fall into
    // place when play starts and never erase.
    std::mt19937 random(18);
    size_t tried = 0;
    for (int round = 0; round < 500; ++round) {
        const int32_t width = std::uniform_int_distribution<int32_t>(3, 8)(random);
        const int32_t height = std::uniform_int_distribution<int32_t>(3, 12)(random);
        Rows rows(static_cast<size_t>(height + 2), std::string(static_cast<size_t>(width), '.'));
        const int32_t walls = std::uniform_int_distribution<int32_t>(0, 25)(random);
        for (size_t y = 0; y < rows.size(); ++y) {
            for (char& cell : rows[y]) {
                const int32_t roll = std::uniform_int_distribution<int32_t>(0, 99)(random);
                const bool low = y > rows.size() / 2;
                cell = roll < walls ? '#' : roll < walls + (low ? 25 : 5) ? (roll % 2 ? 'o' : 'x') : '.';
            }
        }
        SCOPED_TRACE(::testing::Message() << "round " << round << ": " << ::testing::PrintToString(rows));
        tried += PlayEveryPlacement(width, height, round % 2, rows);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(tried, 2000u) << "too few placements were tried";
}


// --- the walk on a Board's bits, against the walk on the Field ---

using PlacementFields = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t, bool>;

std::vector<PlacementFields> FieldsOf(const std::vector<Placement>& placements) {
    std::vector<PlacementFields> fields;
    for (const Placement& p : placements)
        fields.emplace_back(p.X, p.Y, p.Rotation, p.PivotX, p.PivotY, p.OtherX, p.OtherY, p.State, p.Mirrors);
    return fields;
}

TEST(BoardReach, GivesPairReachsPlacementsInItsOrderOnBothBoardLayouts) {
    // Fields of every width, walls with caves under them, pieces thick low down and thin in
    // the hidden rows, a few of them stacked up to the spawn cell; tall and wide ones too,
    // past the compact layout, up to the walk's limits.
    std::mt19937 random(1812);
    BoardReach fast;
    size_t placements = 0;
    size_t games = 0;
    for (int round = 0; round < 3000; ++round) {
        const int32_t width = round < 10           ? round + 1
                              : round % 100 == 13 ? std::uniform_int_distribution<int32_t>(17, Board::MaxWidth)(random)
                                                  : std::uniform_int_distribution<int32_t>(1, 16)(random);
        const int32_t height = round % 50 == 7 || round % 100 == 13
                                 ? std::uniform_int_distribution<int32_t>(15, BoardReach::MaxHeight)(random)
                                               : std::uniform_int_distribution<int32_t>(1, 14)(random);
        Field field(width, height, true, 1, 4, 4, 0);
        const int32_t walls = std::uniform_int_distribution<int32_t>(0, 30)(random);
        const int32_t pieces = std::uniform_int_distribution<int32_t>(0, 40)(random);
        for (int32_t y = -2; y < height; ++y) {
            const bool low = y > height / 2;
            for (int32_t x = 0; x < width; ++x) {
                const int32_t roll = std::uniform_int_distribution<int32_t>(0, 99)(random);
                const int32_t kind = roll < walls                                      ? CellKind::Wall
                                     : roll < walls + (low ? pieces : pieces / 8) ? CellKind::FirstColour + roll % 5
                                                                                      : CellKind::Empty;
                WriteCell(field, x, y, kind, nullptr);
            }
        }
        SCOPED_TRACE(::testing::Message() << "round " << round << ": " << width << " x " << height << " "
                                          << ::testing::PrintToString(Picture::Of(field, height + 2)));
        PairReach reach;
        const std::vector<PlacementFields> expected = FieldsOf(reach.Find(field));
        for (bool compact : {true, false}) {
            Board::UseFastPath(compact);
            const Board board = *Board::FromGrid(GridOfField(field));
            EXPECT_EQ(FieldsOf(fast.Find(board)), expected) << (board.IsCompact() ? "compact" : "portable");
        }
        Board::UseFastPath(true);
        placements += expected.size();
        games += expected.empty() ? 1 : 0;
        if (HasFailure()) return;
    }
    EXPECT_GT(placements, 20000u);
    EXPECT_GT(games, 50u) << "too few fields with the spawn cell taken";
}


TEST(ReachCache, GivesTheWalksPlacementsOnEveryHeightAndKnowsAShapeMetBefore) {
    // Up to the bit walk's limit and past it, where the walk on a Field serves.
    std::mt19937 random(58);
    for (int32_t height : {1, 12, BoardReach::MaxHeight, BoardReach::MaxHeight + 1, Board::MaxHeight}) {
        SCOPED_TRACE(::testing::Message() << "height " << height);
        ShapeTable shapes;
        ReachCache cache(5, height, shapes);
        Field field(5, height, true, 1, 4, 4, 0);
        for (int32_t x = 0; x < 5; ++x) {
            const int32_t top = std::uniform_int_distribution<int32_t>(1, height)(random);
            for (int32_t y = top; y < height; ++y) WriteCell(field, x, y, x == 3 ? CellKind::Wall : CellKind::FirstColour, nullptr);
        }
        if (height > 2) WriteCell(field, 1, height - 2, CellKind::Empty, nullptr);  // a cave
        const Board board = *Board::FromGrid(GridOfField(field));
        PairReach reach;
        const std::vector<PlacementFields> expected = FieldsOf(reach.Find(field));
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(FieldsOf(cache.PlacementsOn(board)), expected);
        EXPECT_EQ(FieldsOf(cache.PlacementsOn(board)), expected);
        EXPECT_EQ(cache.Walks, 1u);
    }
}

}  // namespace
