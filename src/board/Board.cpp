// Construction, conversion, cell access, placing and comparing of a Board.
#include "board/Board.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "board/BoardCompact.h"
#include "board/BoardPlanes.h"

namespace {

// Keeps the cells of a field in one of two layouts: a few packed words for small fields, or a heap
// block of bit planes, one set per column, for the rest. The constructor picks the layout, a copy
// takes over its source's, and the methods branch on Compact. Grids and byte arrays come in
// through FromCells and leave through StoreCells, row by row from row -2. Rows -2 and -1 are
// hidden above the visible rows, which count downwards from 0. Placing builds on DropRow, while
// SameCells and Hash give the same answer whichever layout holds the cells.
bool IsKind(int32_t kind) {
    return kind >= CellKind::Empty && kind <= CellKind::LastColour;
}

// One step of a 64-bit mix (the finaliser of a well-known splittable generator): every bit
// of the input reaches every bit of the output.
uint64_t Mix(uint64_t h, uint64_t word) {
    // The shifted copies of h make the order of words count, so a 6 x 13 field and a 13 x 6 one
    // start their hashes differently. The steps after this line are all reversible and merge no
    // two values.
    h ^= word + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebull;
    h ^= h >> 31;
    return h;
}

// True when every cell holds a kind (0..8). Bytes are checked eight at a time: a byte is 9 or
// more exactly when its top bit is set or adding 0x77 to its low seven bits sets it.
template <class Cell>
bool AllKinds(const Cell* cells, size_t count) {
    // The constant 0x77 below fits a last kind of 8 only: 8 + 0x77 is 0x7f, top bit clear, while 9
    // + 0x77 is 0x80. Another last kind needs another constant.
    static_assert(CellKind::LastColour == 8);
    size_t i = 0;
    if constexpr (sizeof(Cell) == 1) {
        constexpr uint64_t low = 0x7f7f7f7f7f7f7f7full;
        constexpr uint64_t top = 0x8080808080808080ull;
        uint64_t outside = 0;
        for (; i + 8 <= count; i += 8) {
            uint64_t word;
            std::memcpy(&word, cells + i, sizeof word);
            // No sum carries into the next byte, since 0x7f + 0x77 is 0xf6. The word itself is
            // or-ed in because the masked sum ignores a top bit that was already set.
            outside |= word | ((word & low) + 0x7777777777777777ull);
        }
        if ((outside & top) != 0) return false;
    }
    uint32_t outside = 0;
    // Takes the up to seven bytes left over, or all cells when Cell is wider than a byte. The
    // unsigned cast turns a negative value into a huge one, so one comparison covers both ends.
    for (; i < count; ++i) outside |= static_cast<uint32_t>(cells[i]) > CellKind::LastColour;
    return outside == 0;
}

}  // namespace

namespace {

// Whether new boards may take the compact layout (UseFastPath).
std::atomic<bool> FastPathWanted{true};

using BoardCompact::CompactBits;

}  // namespace

// Returns the setting now in force, which stays false on a processor without the fast path even
// when it is wanted. Boards already made keep their layout, so both layouts can exist side by
// side. Relaxed order is enough because the flag publishes no other data.
bool Board::UseFastPath(bool wanted) {
    FastPathWanted.store(wanted && BoardCompact::ProcessorHasFastPath(), std::memory_order_relaxed);
    return FastPathWanted.load(std::memory_order_relaxed);
}

bool Board::TakesCompact(int32_t width, int32_t height) {
    // The processor is asked once, on the first board made.
    static const bool available = BoardCompact::ProcessorHasFastPath();
    return width <= BoardCompact::MaxWidth && height <= BoardCompact::MaxHeight && available &&
           FastPathWanted.load(std::memory_order_relaxed);
}

Board::Board(int32_t width, int32_t height, int32_t connections)
    : Columns(width), Rows(height), GroupSize(connections) {
    // Only the size is checked here; connections is stored as given. FromCells tests the size
    // beforehand and so returns nullopt where this would throw.
    if (width < 1 || width > MaxWidth || height < 1 || height > MaxHeight) {
        throw std::invalid_argument("board size outside 1..64 x 1..64");
    }
    Compact = TakesCompact(width, height);
    if (Compact) return;
    // All zero: every cell Empty, nothing unsearched.
    static_assert(CellKind::Empty == 0);
    Large = std::make_unique<Planes>();
}

Board::Board(const Board& other) {
    CopyFrom(other);
}

Board& Board::operator=(const Board& other) {
    if (this != &other) CopyFrom(other);
    return *this;
}

Board::~Board() = default;

// The layout comes from other and not from TakesCompact, so a copy stays true to its source even
// after UseFastPath has changed.
void Board::CopyFrom(const Board& other) {
    Columns = other.Columns;
    Rows = other.Rows;
    GroupSize = other.GroupSize;
    ChainCount = other.ChainCount;
    ScoreTotal = other.ScoreTotal;
    Compact = other.Compact;
    if (Compact) {
        std::copy_n(other.Words, CompactWords, Words);
        Large.reset();
        return;
    }
    // An existing block is reused to spare an allocation. Only Columns + 2 columns are copied, the
    // field's own starting at index 1, so columns further right may still hold an earlier, wider
    // board's cells and must not be read.
    if (!Large) Large = std::make_unique<Planes>();
    const auto used = static_cast<size_t>(Columns + 2);
    std::copy_n(other.Large->Cells, used, Large->Cells);
    std::copy_n(&other.Large->Hidden[0][0], 2 * used, &Large->Hidden[0][0]);
    std::copy_n(other.Large->Unsearched, used, Large->Unsearched);
}

namespace {

// The compact words of a portable board of up to 8 x 14.
template <class Planes>
void CompactWordsOf(const Planes& planes, int32_t columns, uint64_t* words) {
    using namespace BoardCompact;
    std::fill_n(words, 2 * (SliceCount + 1), uint64_t{0});
    for (int32_t x = 0; x < columns; ++x) {
        const int h = HalfOf(x);
        const int shift = 16 * (x & 3);
        for (int p = 0; p < 8; ++p) {
            // Each column has 16 bits: hidden rows at bits 0 and 1, row y at bit y + 2. For column
            // 5 the shift is 16, so its row 0 lands on bit 18. With at most 14 visible rows
            // nothing spills into the next column.
            const uint64_t bits = planes.Cells[x + 1].Planes[p] << (shift + 2);
            const uint8_t code = CompactBits[KindOfPlane(p)];
            for (int j = 0; j <= SliceCount; ++j) {
                // A kind is spread over the words by the bits of its code: kind 6 has code 5,
                // binary 101, and so sets its cell in slices 0 and 2. Empty has code 0 and sets
                // nothing.
                if (((code >> j) & 1u) != 0) words[2 * j + h] |= bits;
            }
        }
        for (int r = 0; r < 2; ++r) {
            const uint8_t code = CompactBits[planes.Hidden[x + 1][r]];
            for (int j = 0; j <= SliceCount; ++j) {
                if (((code >> j) & 1u) != 0) words[2 * j + h] |= uint64_t{1} << (shift + r);
            }
        }
    }
}

}  // namespace

template <class Cell>
std::optional<Board> Board::FromCells(int32_t width, int32_t rows, const Cell* cells, size_t count,
                                      int32_t connections) {
    // rows includes the two hidden ones, so 3 is the least and stands for a height of 1. Ruling
    // out negative sizes first also keeps the casts in the next test meaningful.
    if (width < 1 || width > MaxWidth || rows < 3 || rows > MaxHeight + 2) return std::nullopt;
    if (count != static_cast<size_t>(width) * static_cast<size_t>(rows)) return std::nullopt;
    // Made in place: a portable Board is some kilobytes, and the copy would cost as much as
    // the loading.
    std::optional<Board> result(std::in_place, width, rows - 2, connections);
    Board& board = *result;
    if (board.Compact) {
        // The loader checks the kinds as it goes.
        if (!BoardCompact::LoadCells(cells, width, rows, board.Words)) return std::nullopt;
        return result;
    }
    // Checked before the kinds index a table below.
    if (!AllKinds(cells, count)) return std::nullopt;
    const Cell* cell = cells;
    Planes& planes = *board.Large;
    for (int32_t y = -2; y < 0; ++y) {
        for (int32_t x = 1; x <= board.Columns; ++x) planes.Hidden[x][y + 2] = static_cast<uint8_t>(*cell++);
    }
    // Every kind, Empty included, has a word here, so that each cell is one store.
    uint64_t kinds[StoredColumns][CellKind::LastColour + 1];
    // Clears only the columns in use, from 0 to Columns; column 0 is never filled, as the loops
    // below start at 1.
    std::fill_n(&kinds[0][0], static_cast<size_t>(board.Columns + 1) * (CellKind::LastColour + 1),
                uint64_t{0});
    for (int32_t y = 0; y < board.Rows; ++y) {
        const uint64_t bit = uint64_t{1} << y;
        for (int32_t x = 1; x <= board.Columns; ++x) kinds[x][static_cast<size_t>(*cell++)] |= bit;
    }
    const uint64_t visible = board.VisibleMask();
    for (int32_t x = 1; x <= board.Columns; ++x) {
        for (int32_t kind = CellKind::Wall; kind <= CellKind::LastColour; ++kind) {
            planes.Cells[x].Planes[PlaneOfKind(kind)] = kinds[x][kind];
        }
        // Marks every visible cell as unsearched, as SetKindPortable does for a single cell,
        // whereas a newly constructed board has no marks.
        planes.Unsearched[x] = visible;
    }
    return result;
}

std::optional<Board> Board::FromGrid(const CodeGrid& grid, int32_t connections) {
    return FromCells(grid.Width, grid.Rows, grid.Cells.data(), grid.Cells.size(), connections);
}

// No length is passed, so kinds must point to at least width * rows bytes.
std::optional<Board> Board::FromKinds(int32_t width, int32_t rows, const uint8_t* kinds,
                                      int32_t connections) {
    if (width < 1 || width > MaxWidth || rows < 3 || rows > MaxHeight + 2) return std::nullopt;
    return FromCells(width, rows, kinds, static_cast<size_t>(width) * static_cast<size_t>(rows), connections);
}

template <class Cell>
void Board::StoreCells(Cell* cells) const {
    if (!Compact) {
        StorePlanes(*Large, Columns, Rows, cells);
        return;
    }
    Cell* cell = cells;
    for (int32_t y = -2; y < Rows; ++y) {
        for (int32_t x = 0; x < Columns; ++x) *cell++ = static_cast<Cell>(KindAt(x, y));
    }
}

template <class Cell>
void Board::StorePlanes(const Planes& planes, int32_t columns, int32_t rows, Cell* cells) {
    // Without a test per piece: the planes of a column are cut into the four bits of its
    // kinds, and eight rows at a time are spread into one byte each.
    const auto width = static_cast<size_t>(columns);
    for (int32_t x = 0; x < columns; ++x) {
        const auto column = static_cast<size_t>(x);
        cells[column] = static_cast<Cell>(planes.Hidden[x + 1][0]);
        cells[width + column] = static_cast<Cell>(planes.Hidden[x + 1][1]);
        const KindBits bits = KindBitsOf(planes.Cells[x + 1].Planes);
        Cell* cell = cells + 2 * width + column;
        for (int32_t y = 0; y < rows; y += 8) {
            const uint64_t kinds = bits.Bytes(y);
            if (rows - y >= 8) {
                // The output runs row by row while the work goes column by column, so consecutive
                // rows of a column lie width cells apart.
                for (size_t r = 0; r < 8; ++r) cell[r * width] = static_cast<Cell>((kinds >> (8 * r)) & 255u);
                cell += 8 * width;
                continue;
            }
            // Writes just the rows that remain: with 13 rows, the second group holds rows 8 to 12.
            // Writing all eight would run past the end of the caller's array.
            for (int32_t r = 0; r < rows - y; ++r) {
                *cell = static_cast<Cell>((kinds >> (8 * r)) & 255u);
                cell += width;
            }
        }
    }
}

// The template's body is in this source file, so other sources can link to the byte version only
// because it is instantiated here.
template void Board::StorePlanes<uint8_t>(const Planes&, int32_t, int32_t, uint8_t*);

// Carries the cells and the size only; group size, chain count and score are not in the grid.
CodeGrid Board::ToGrid() const {
    CodeGrid grid(Columns, Rows + 2);
    StoreCells(grid.Cells.data());
    return grid;
}

void Board::ToKinds(uint8_t* kinds) const {
    StoreCells(kinds);
}

// Anything outside the field reads as Wall, so a caller looking at neighbours needs no bounds test
// of its own.
int32_t Board::KindAtPortable(int32_t x, int32_t y) const {
    if (x < 0 || x >= Columns || y < -2 || y >= Rows) return CellKind::Wall;
    if (Compact) return KindAt(x, y);
    if (y < 0) return Large->Hidden[x + 1][y + 2];
    const uint64_t bit = uint64_t{1} << y;
    // A cell is in at most one plane, so the first hit decides, and no hit means Empty.
    for (int p = 0; p < PlaneCount; ++p) {
        if ((Large->Cells[x + 1].Planes[p] & bit) != 0) return KindOfPlane(p);
    }
    return CellKind::Empty;
}

// Bit 0 is row -2, bit 1 is row -1 and bit y + 2 is row y: pieces in rows 11 and 12 alone give
// 0x6000. Walls count as taken. A result of 0 may mean an empty column, but also a column outside
// the field or a field taller than TakenRowsMax.
uint64_t Board::TakenColumn(int32_t x) const {
    if (x < 0 || x >= Columns || Rows > TakenRowsMax) return 0;
    if (Compact) {
        using namespace BoardCompact;
        const int half = HalfOf(x);
        uint64_t taken = Words[WallWord + half];
        for (int j = 0; j < SliceCount; ++j) taken |= Words[2 * j + half];
        return (taken >> (16 * (x & 3))) & 0xffffu;
    }
    const Column& column = Large->Cells[x + 1];
    uint64_t visible = 0;
    for (uint64_t plane : column.Planes) visible |= plane;
    const uint8_t* hidden = Large->Hidden[x + 1];
    return visible << 2 | static_cast<uint64_t>(hidden[0] != CellKind::Empty) |
           static_cast<uint64_t>(hidden[1] != CellKind::Empty) << 1;
}

int32_t Board::CountKind(int32_t kind) const {
    if (!IsKind(kind)) return 0;
    int32_t count = 0;
    if (Compact) {
        using namespace BoardCompact;
        for (int h = 0; h < 2; ++h) {
            // Hidden rows are counted too, hence Rows + 2. The mask matters most for Empty, whose
            // complement also sets the bits of rows and columns the field does not have.
            const uint64_t inField = InColumns(LowBits(Rows + 2), Columns, h);
            uint64_t cells = 0;
            if (kind == CellKind::Wall) {
                cells = Words[WallWord + h];
            } else if (kind == CellKind::Empty) {
                cells = ~(Words[h] | Words[2 + h] | Words[4 + h] | Words[WallWord + h]);
            } else {
                cells = CodeCells(Words, h, CodeOfKind(kind));
            }
            count += CountBits(cells & inField);
        }
        return count;
    }
    const uint64_t visible = VisibleMask();
    for (int32_t x = 1; x <= Columns; ++x) {
        const Column& column = Large->Cells[x];
        if (kind == CellKind::Empty) {
            // Taking the complement sets the bits below the last row as well, and the visible mask
            // removes them.
            count += CountBits(visible & ~(PiecesOf(column) | column.Planes[WallPlane]));
        } else {
            count += CountBits(column.Planes[PlaneOfKind(kind)]);
        }
        count += (Large->Hidden[x][0] == kind ? 1 : 0) + (Large->Hidden[x][1] == kind ? 1 : 0);
    }
    return count;
}

// SetKind's inline codes are the compact layout's.
static_assert([] {
    // Runs at compile time, so a change to either set of codes alone stops the build. Wall's 8 is
    // a bit of its own, clear of the codes 1 to 7 used by colours.
    for (int32_t kind = CellKind::Empty; kind <= CellKind::LastColour; ++kind) {
        const uint32_t inline_code = kind == CellKind::Wall ? 8u : kind == CellKind::Empty ? 0u : static_cast<uint32_t>(kind - 1);
        if (BoardCompact::CompactBits[kind] != inline_code) return false;
    }
    return true;
}());

bool Board::SetKindPortable(int32_t x, int32_t y, int32_t kind) {
    if (x < 0 || x >= Columns || y < -2 || y >= Rows || !IsKind(kind)) return false;
    if (Compact) return SetKind(x, y, kind);
    if (y < 0) {
        Large->Hidden[x + 1][y + 2] = static_cast<uint8_t>(kind);
        return true;
    }
    const uint64_t bit = uint64_t{1} << y;
    Column& column = Large->Cells[x + 1];
    // The old kind has to leave its plane first, or the cell would end up in two planes and be
    // counted under both kinds.
    for (uint64_t& plane : column.Planes) plane &= ~bit;
    if (kind != CellKind::Empty) column.Planes[PlaneOfKind(kind)] |= bit;
    // The mark is set even when the kind is Empty or unchanged. Hidden rows have returned above
    // and get no mark.
    Large->Unsearched[x + 1] |= bit;
    return true;
}

// Gives the row just above the topmost taken cell, so gaps further down are not filled. With 13
// rows an empty column gives 12, one whose topmost piece is in row 9 gives 8, and one taken up to
// row 0 gives -1. Row -2 is not looked at; a taken row -1 or a column outside the field gives
// nullopt.
std::optional<int32_t> Board::DropRow(int32_t x) const {
    if (x < 0 || x >= Columns) return std::nullopt;
    uint64_t taken = 0;
    if (Compact) {
        using namespace BoardCompact;
        const int h = HalfOf(x);
        for (int j = 0; j <= SliceCount; ++j) taken |= Words[2 * j + h];
        taken = (taken >> (16 * (x & 3))) & 0xffffu;
        if ((taken & 2u) != 0) return std::nullopt;  // row -1
        taken >>= 2;
    } else {
        if (Large->Hidden[x + 1][1] != CellKind::Empty) return std::nullopt;
        taken = PiecesOf(Large->Cells[x + 1]) | Large->Cells[x + 1].Planes[WallPlane];
    }
    // Row 0 is the lowest bit, so counting trailing zeros finds the topmost taken row. The zero
    // case is split off because the count would then be 64 instead of Rows.
    const int32_t first = taken != 0 ? std::countr_zero(taken) : Rows;
    return first - 1;
}

// A full column ends the test before row is read, and the board stays as it was. ChainCount is
// left alone here, unlike in DropPair.
bool Board::DropPiece(int32_t x, int32_t kind) {
    const std::optional<int32_t> row = DropRow(x);
    return row && SetKind(x, *row, kind);
}

// Rotation 0 has the other piece above the pivot, 1 to its left, 2 below it and 3 to its right.
// Each refusal comes before the first SetKind, so a pair is placed whole or not at all; the kinds
// are tested up front because the results of SetKind are not looked at.
bool Board::DropPair(int32_t x, int32_t rotation, int32_t pivotKind, int32_t otherKind) {
    if (!IsKind(pivotKind) || !IsKind(otherKind) || rotation < 0 || rotation > 3) return false;
    const std::optional<int32_t> pivotRow = DropRow(x);
    if (!pivotRow) return false;
    if (rotation % 2 == 0) {
        // Standing: the lower piece on the column, the upper one above it; rows -1 up to the
        // drop row are Empty by DropRow, row -2 has to be checked.
        const int32_t lower = *pivotRow;
        const int32_t upper = lower - 1;
        if (upper < -2 || (upper == -2 && KindAt(x, -2) != CellKind::Empty)) return false;
        // If row 0 is taken, lower is -1 and upper is -2: rotation 0 may still put the other piece
        // there, but rotation 2 is refused.
        if (rotation == 2 && upper < -1) return false;  // the pivot never enters row -2
        SetKind(x, rotation == 0 ? lower : upper, pivotKind);
        SetKind(x, rotation == 0 ? upper : lower, otherKind);
    } else {
        // Lying: the pair lands on the higher support and the other half tears off and
        // drops on its own, so each half ends on its own column.
        const int32_t otherX = x + rotation - 2;
        // A neighbour column beyond either edge is refused by DropRow itself.
        const std::optional<int32_t> otherRow = DropRow(otherX);
        if (!otherRow) return false;
        SetKind(x, *pivotRow, pivotKind);
        SetKind(otherX, *otherRow, otherKind);
    }
    ChainCount = 0;
    return true;
}

// Compares size and visible and hidden cells only; the unsearched marks, group size, chain count
// and score play no part.
bool Board::SameCells(const Board& other) const {
    if (Columns != other.Columns || Rows != other.Rows) return false;
    // Whole words are compared, so the bits that belong to no cell must agree as well.
    if (Compact && other.Compact) return std::equal(Words, Words + CompactWords, other.Words);
    if (Compact || other.Compact) {
        // Made on either side of a change of UseFastPath: cell by cell.
        for (int32_t y = -2; y < Rows; ++y) {
            for (int32_t x = 0; x < Columns; ++x) {
                if (KindAt(x, y) != other.KindAt(x, y)) return false;
            }
        }
        return true;
    }
    const Planes& mine = *Large;
    const Planes& theirs = *other.Large;
    for (int32_t x = 1; x <= Columns; ++x) {
        if (mine.Hidden[x][0] != theirs.Hidden[x][0] || mine.Hidden[x][1] != theirs.Hidden[x][1]) return false;
        for (int p = 0; p < PlaneCount; ++p) {
            if (mine.Cells[x].Planes[p] != theirs.Cells[x].Planes[p]) return false;
        }
    }
    return true;
}

uint64_t Board::Hash() const {
    uint64_t h = Mix(static_cast<uint64_t>(Columns), static_cast<uint64_t>(Rows));
    // The size decides here, not Compact, because a small field may be held in planes. Larger
    // fields are never compact, so the loop below can rely on Large.
    if (Columns <= BoardCompact::MaxWidth && Rows <= BoardCompact::MaxHeight) {
        // Over the compact words in either layout, so that equal cells hash alike.
        uint64_t words[CompactWords];
        if (Compact) {
            std::copy_n(Words, CompactWords, words);
        } else {
            CompactWordsOf(*Large, Columns, words);
        }
        for (uint64_t word : words) h = Mix(h, word);
        return h;
    }
    for (int32_t x = 1; x <= Columns; ++x) {
        h = Mix(h, static_cast<uint64_t>(Large->Hidden[x][0]) | static_cast<uint64_t>(Large->Hidden[x][1]) << 8);
        for (int p = 0; p < PlaneCount; ++p) h = Mix(h, Large->Cells[x].Planes[p]);
    }
    return h;
}

// Stricter than Hash, which covers only size and cells: equal boards hash alike, but boards
// differing only in score, chain count or group size share a hash too.
bool Board::operator==(const Board& other) const {
    return SameCells(other) && GroupSize == other.GroupSize && ChainCount == other.ChainCount &&
           ScoreTotal == other.ScoreTotal;
}
