// A position and its rules in compact form, for everything that resolves positions without
// drawing them: settling, erasure, chains and score as the Field has them, without animation,
// links or history.
//
// Coordinates are the Field's: x is the column (0 the leftmost playable one), y the row (0 the
// top visible row, growing downward); rows -2 and -1 are the hidden rows. Sizes: Width 1..64,
// Height 1..64 visible rows.
//
// Two layouts, chosen when a board is made and kept by its copies:
// - the compact one, for fields of up to 8 x 14 on x86-64 processors with the bit-deposit
//   instructions and on WebAssembly with 128-bit vectors (BoardCompact.h): the whole position in 64 bytes, every column a 16-bit lane
//   of three kind slices and a wall plane, groups of every colour found at once and gravity
//   one deposit per slice (BoardFast.cpp);
// - the portable one for every other size and processor, held apart on the heap: each kind of
//   the visible rows is a bit plane, one 64-bit word per column (bit y for row y); the two
//   hidden rows, which never join a group, are plain kinds. Groups are found by shift-based
//   flood fill and gravity moves whole runs of pieces at once.
// Both give the same steps, points and cells; the tests run every case through both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "field/Cell.h"
#include "tools/FieldCode.h"

// What one step did, as one STEP click on the Field does it.
enum class BoardStepKind : int32_t {
    None = 0,   // nothing floats and no group is large enough: the position is settled
    Fall = 1,   // one gravity pass dropped every floating piece at once
    Erase = 2,  // the groups were erased as one step of the chain
};

struct BoardStep {
    BoardStepKind Kind = BoardStepKind::None;
    int32_t Erased = 0;  // colour pieces erased (garbage taken along is not counted)
    int64_t Points = 0;  // the erasure's score as computed, before the score's limit
    int32_t Added = 0;   // what Score really gained (it stops at the 32-bit limits)
    int32_t Chain = 0;   // chain number of this erasure: Chain after it; 0 for Fall and None
};

class Board {
  public:
    static constexpr int32_t MaxWidth = 64;
    static constexpr int32_t MaxHeight = 64;

    // An empty position; Chain and Score 0. Throws std::invalid_argument for a width or
    // height outside 1..64. connections is the group size that erases (1 and up; 0 and
    // below behave as the Field does with them, every colour piece being a group).
    Board(int32_t width, int32_t height, int32_t connections = 4);
    // An empty position of the default game: 6 x 12, groups of 4.
    Board() : Board(6, 12, 4) {}
    // A compact board copies its 64 bytes and counters; a portable one only the columns in use.
    Board(const Board& other);
    Board& operator=(const Board& other);
    // A board moved from may only be assigned to or destroyed.
    Board(Board&& other) noexcept = default;
    Board& operator=(Board&& other) noexcept = default;
    ~Board();

    // Whether boards made from now on may take the compact layout (where the processor has
    // the instructions it needs). On by default; tests turn it off to run the portable path
    // on small fields too. Returns whether the compact layout is now in use.
    static bool UseFastPath(bool wanted);
    // Whether this board has the compact layout.
    bool IsCompact() const { return Compact; }

    // The decoded field code: grid.Width columns by grid.Rows = Height + 2 rows, hidden rows
    // first. None when the size is outside 1..64 x 3..66 or a cell holds no kind (0..8).
    static std::optional<Board> FromGrid(const CodeGrid& grid, int32_t connections = 4);
    // The position as a grid for EncodeFieldCode; Order is the plain one, as GridOfField gives.
    CodeGrid ToGrid() const;
    // The same cells as bytes, straight from the planes: Width * (Height + 2) kinds laid out
    // as CodeGrid::Cells, hidden rows first, for EncodeFieldCodeKinds. And back, as FromGrid
    // takes a grid of width x rows with these cells.
    static constexpr size_t MaxKinds = size_t{MaxWidth} * (MaxHeight + 2);
    void ToKinds(uint8_t* kinds) const;
    static std::optional<Board> FromKinds(int32_t width, int32_t rows, const uint8_t* kinds,
                                          int32_t connections = 4);
    // A field code read straight into the planes (BoardCode.cpp): the Board that FromGrid
    // makes of the grid of width x rows that DecodeFieldCode fills from the code. None when
    // the code does not decode or the size is outside 1..64 x 3..66.
    static std::optional<Board> FromCode(std::string_view code, int32_t width, int32_t rows,
                                         int32_t connections = 4);
    // The field code of the position straight from the planes (BoardCode.cpp), as
    // EncodeFieldCode gives it for ToGrid(); returns its length.
    size_t ToCode(std::string& text) const;

    int32_t Width() const { return Columns; }
    int32_t Height() const { return Rows; }
    int32_t Connections() const { return GroupSize; }

    // Kind at field coordinates; Wall anywhere outside columns 0..Width-1 and rows
    // -2..Height-1 (the side walls, the top wall, the floor). Inline for the compact layout,
    // whose cells the search reads one by one.
    int32_t KindAt(int32_t x, int32_t y) const {
        // (A compact board is never wider than 8; saying so keeps the words' index in sight of
        // the compiler.)
        if (!Compact || x < 0 || x >= Columns || x >= 8 || y < -2 || y >= Rows) return KindAtPortable(x, y);
        // Column x is lane x % 4 of half x / 4, row y its bit y + 2; Words[6 + half] the walls,
        // Words[2 j + half] slice j, whose bits spell Empty 0 or the kind minus one.
        const int half = x >> 2;
        const int bit = 16 * (x & 3) + y + 2;
        if (((Words[6 + half] >> bit) & 1u) != 0) return CellKind::Wall;
        const auto code = static_cast<int32_t>(((Words[half] >> bit) & 1u) | ((Words[2 + half] >> bit) & 1u) << 1 |
                                               ((Words[4 + half] >> bit) & 1u) << 2);
        return code == 0 ? CellKind::Empty : code + 1;
    }
    // The cells of column x that are not Empty (pieces and walls), bit y + 2 for row y from
    // -2 to Height - 1: what decides where a pair can go. For x in 0..Width-1 on boards of up
    // to TakenRowsMax rows; 0 otherwise.
    static constexpr int32_t TakenRowsMax = 62;
    uint64_t TakenColumn(int32_t x) const;
    // Cells of the kind (0..8) in columns 0..Width-1 and rows -2..Height-1; 0 for others.
    int32_t CountKind(int32_t kind) const;
    // Pieces (colours, garbage, stones) in columns 0..Width-1 and rows -2..Height-1.
    int32_t PieceCount() const {
        // The compact slices hold every piece and nothing outside the field (walls are
        // apart); the search counts the pieces of every position it ends on.
        if (Compact) return PieceCountCompact();
        return Columns * (Rows + 2) - CountKind(CellKind::Empty) - CountKind(CellKind::Wall);
    }
    // False, changing nothing, outside columns 0..Width-1 and rows -2..Height-1 or for a
    // kind outside 0..8. Chain and Score are left as they are. Inline for the compact layout,
    // where the search puts every pair it tries.
    bool SetKind(int32_t x, int32_t y, int32_t kind) {
        if (!Compact || x < 0 || x >= Columns || x >= 8 || y < -2 || y >= Rows || kind < CellKind::Empty ||
            kind > CellKind::LastColour)
            return SetKindPortable(x, y, kind);
        // The kind's slice code, and the wall plane as a fourth slice (BoardCompact.h).
        const uint32_t code = kind == CellKind::Wall    ? 8u
                              : kind == CellKind::Empty ? 0u
                                                        : static_cast<uint32_t>(kind - 1);
        const int half = x >> 2;
        const uint64_t bit = uint64_t{1} << (16 * (x & 3) + y + 2);
        for (int j = 0; j < 4; ++j) {
            uint64_t& word = Words[2 * j + half];
            word = (word & ~bit) | (bit & (0 - static_cast<uint64_t>((code >> j) & 1u)));
        }
        return true;
    }

    // --- steps (BoardSteps.cpp) ---
    // True when Step would change something: a piece floats or a group is large enough.
    bool CanStep() const;
    // Drops every floating piece at once or, when nothing floats, erases the groups and
    // scores them as the next step of the chain. None, changing nothing, when settled.
    BoardStep Step();
    // Steps until settled; returns the number of steps taken.
    int32_t Resolve();
    // The same, calling onStep(const BoardStep&) after every step taken, in order.
    template <typename OnStep>
    int32_t Resolve(OnStep&& onStep) {
        using Target = std::remove_reference_t<OnStep>;
        if (Compact) {
            return ResolveCompact(&CallStep<Target>, const_cast<void*>(static_cast<const void*>(&onStep)));
        }
        // The steps of Step, knowing that a fall leaves nothing floating and that after an
        // erasure only the columns that lost cells can hold a floating piece.
        int32_t steps = 0;
        uint64_t unsettled = ~uint64_t{0};
        for (;;) {
            if (unsettled != 0 && Fall(unsettled)) {
                ++steps;
                onStep(BoardStep{BoardStepKind::Fall});
            }
            const BoardStep step = Erase(unsettled);
            if (step.Kind == BoardStepKind::None) return steps;
            ++steps;
            onStep(step);
        }
    }

    // --- placing pieces, as the pair under control lands ---
    // The row a piece dropped into column x comes to rest in: the last Empty cell going
    // down from row -1 before the first cell that is not Empty (a piece, a wall, the floor).
    // None when (x, -1) is not Empty or x is outside the field.
    std::optional<int32_t> DropRow(int32_t x) const;
    // Drops one piece into column x; false, changing nothing, when DropRow has none or the
    // kind is outside 0..8. Does not settle and leaves Chain alone.
    bool DropPiece(int32_t x, int32_t kind);
    // Places a pair as the game does after it has come down from the top: the pivot in
    // column x, the other piece by rotation (0 above the pivot, 1 left, 2 below, 3 right).
    // A standing pair rests on DropRow(x) with its upper piece one row higher (row -2 at
    // the highest; the pivot never in row -2); a lying pair tears, each half resting on
    // its own column's DropRow. Zeroes Chain, as placing a pair does, but does not settle:
    // Resolve afterwards. False, changing nothing, when the pair has no room, a column is
    // outside the field, the rotation is not 0..3 or a kind is outside 0..8.
    bool DropPair(int32_t x, int32_t rotation, int32_t pivotKind, int32_t otherKind);

    // Erasures since Chain was last zeroed: the chain number of the last erasure.
    int32_t Chain() const { return ChainCount; }
    // Accumulated score, never past the 32-bit limits.
    int32_t Score() const { return ScoreTotal; }
    void SetChain(int32_t chain) { ChainCount = chain; }
    void SetScore(int32_t score) { ScoreTotal = score; }

    // Same size and same kind in every cell; Connections, Chain and Score are not compared.
    // This and Hash are what a table of positions keys on.
    bool SameCells(const Board& other) const;
    // Hash of the size and the cells, consistent with SameCells.
    uint64_t Hash() const;
    // Same cells, Connections, Chain and Score.
    bool operator==(const Board& other) const;

  private:
    // Bit planes of the visible rows, by plane index (PlaneOfKind).
    static constexpr int PlaneCount = 8;
    struct Column {
        uint64_t Planes[PlaneCount];
    };
    // Column x is stored at x + 1; the two outer columns stay zero so that the flood fill
    // needs no edge tests.
    static constexpr int StoredColumns = MaxWidth + 2;
    // The portable layout.
    struct Planes {
        // Hidden[x + 1][0] is row -2, [1] row -1, as kinds.
        uint8_t Hidden[StoredColumns][2];
        Column Cells[StoredColumns];
        // Cells that changed since the last group search (set by SetKind, dropping and
        // falls): every group that could be large enough holds one of them, since all
        // others were searched and found too small.
        uint64_t Unsearched[StoredColumns];
    };
    // The compact layout's words: slices 0..2 and the wall plane, two halves each
    // (BoardCompact.h).
    static constexpr int CompactWords = 8;

    // The groups found by a search: colour cells to erase per stored column, and what
    // the score needs (BoardSteps.cpp).
    struct Erasure;

    // KindAt outside the field and for the portable layout.
    int32_t KindAtPortable(int32_t x, int32_t y) const;
    // SetKind outside the field and for the portable layout.
    bool SetKindPortable(int32_t x, int32_t y, int32_t kind);
    // Bits of rows 0..Height-1.
    uint64_t VisibleMask() const;
    // Everything that falls: colours, garbage, stone.
    static uint64_t PiecesOf(const Column& column);
    // True when a piece of the column at stored index i has an Empty cell below it before
    // the next wall or the floor.
    bool ColumnFloats(int32_t i) const;
    // One gravity pass over the columns whose bit (x) is set in columns; true when a piece
    // moved. A pass leaves nothing floating.
    bool Fall(uint64_t columns);
    // Colour pieces in groups of Connections or more. Fills erasure when given; without,
    // stops at the first such group.
    int64_t SearchGroups(Erasure* erasure) const;
    // The erasure step; None when no group is large enough. Sets the bit (x) of every column
    // that lost a cell in changed, and clears the others.
    BoardStep Erase(uint64_t& changed);
    // The step of an erasure of total colour pieces, its counters updated (both layouts).
    BoardStep Erased(int64_t total, int64_t groupBonus, uint32_t colours);

    // The compact layout's steps (BoardFast.cpp), as Fall, Erase, CanStep and Resolve.
    bool FallCompact();
    BoardStep EraseCompact();
    bool CanStepCompact() const;
    int32_t PieceCountCompact() const;
    int32_t ResolveCompact(void (*onStep)(void*, const BoardStep&), void* target);
    template <class Target>
    static void CallStep(void* target, const BoardStep& step) {
        (*static_cast<Target*>(target))(step);
    }
    // Whether a width x height board takes the compact layout when made now.
    static bool TakesCompact(int32_t width, int32_t height);
    void CopyFrom(const Board& other);

    // FromGrid and FromKinds: width x rows cells of kinds (any integer type).
    template <class Cell>
    static std::optional<Board> FromCells(int32_t width, int32_t rows, const Cell* cells, size_t count,
                                          int32_t connections);
    // ToGrid and ToKinds: the kinds into every one of Width * (Height + 2) cells.
    template <class Cell>
    void StoreCells(Cell* cells) const;
    template <class Cell>
    static void StorePlanes(const Planes& planes, int32_t columns, int32_t rows, Cell* cells);
    static size_t CodeOfPlanes(const Planes& planes, int32_t width, int32_t rows, std::string& text);

    int32_t Columns = 0;
    int32_t Rows = 0;
    int32_t GroupSize = 4;
    int32_t ChainCount = 0;
    int32_t ScoreTotal = 0;
    bool Compact = false;
    // The compact layout, when Compact.
    alignas(16) uint64_t Words[CompactWords] = {};
    // The portable layout, when not Compact.
    std::unique_ptr<Planes> Large;
};

// For unordered containers keyed by position: hash and equality of SameCells.
struct BoardCellsHash {
    size_t operator()(const Board& board) const { return static_cast<size_t>(board.Hash()); }
};
struct BoardCellsEqual {
    bool operator()(const Board& a, const Board& b) const { return a.SameCells(b); }
};
