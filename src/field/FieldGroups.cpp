// Groups of same-colour pieces, their erasure and its score.
//
// Only the visible rows take part: a piece in the hidden rows never counts and is never
// marked, even next to a group. The searches keep their own stack instead of recursing,
// since one group can cover a whole 64 x 64 field, but they enter the neighbours in the
// same order as a recursive search would (above, below, left, right).

#include <bit>
#include <cstddef>
#include <vector>

#include "field/Field.h"
#include "tools/History.h"

const int32_t EraseFrames[52] = {
    0, 0, 0, 0, 0, 0,                                            // 0..5 normal
    6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0,  // 6..28 blinking
    6, 0, 6,                                                     //
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,                             // 29..39
    4, 4, 4, 4, 4, 4,                                            // 40..45
    5, 5, 5, 5, 5, 5,                                            // 46..51
};

namespace {

// A cell whose neighbours are being entered: its row, its place in the cell array and in
// the visited map, and the neighbour to try next (0..3 above, below, left, right; 4 done).
struct SearchFrame {
    int32_t Y;
    ptrdiff_t Cell;
    ptrdiff_t Flag;
    int32_t Next;
};

// Flag of (x, y) in a visited map of (Width + 2) x (Height + 2) bytes covering columns
// -1..Width and rows -1..Height.
ptrdiff_t FlagIndex(int32_t width, int32_t x, int32_t y) {
    return static_cast<ptrdiff_t>(y + 1) * (width + 2) + (x + 1);
}

// Depth-first search from (x, y) in the order of the recursive form. joins(cell) says
// whether a not yet visited neighbour in the visible rows is entered; enter(cell) is called
// once per entered cell, after it is flagged, and says whether the search spreads from it.
// A start or neighbour above row 0 is never entered nor flagged.
template <typename FieldType, typename Joins, typename Enter>
void SearchFrom(FieldType& field, int32_t x, int32_t y, std::vector<uint8_t>& visited,
                std::vector<SearchFrame>& stack, Joins joins, Enter enter) {
    if (y < 0) return;
    // Steps to the neighbours above, below, left and right: cells are stored column by
    // column, the visited map row by row.
    const ptrdiff_t column = field.Height + 4;
    const ptrdiff_t mapRow = field.Width + 2;
    const int32_t rowStep[4] = {-1, 1, 0, 0};
    const ptrdiff_t cellStep[4] = {-1, 1, -column, column};
    const ptrdiff_t flagStep[4] = {-mapRow, mapRow, -1, 1};
    auto* cells = field.Cells.data();
    uint8_t* flags = visited.data();

    // The cell being searched stays out of the stack; the stack holds the cells waiting
    // for it, as the callers of a recursive search would.
    stack.clear();
    SearchFrame top{y, static_cast<ptrdiff_t>(field.Index(x, y)), FlagIndex(field.Width, x, y), 0};
    flags[top.Flag] = 1;
    if (!enter(cells[top.Cell])) return;
    for (;;) {
        while (top.Next < 4) {
            const int32_t d = top.Next++;
            const int32_t ny = top.Y + rowStep[d];
            const ptrdiff_t cell = top.Cell + cellStep[d];
            const ptrdiff_t flag = top.Flag + flagStep[d];
            if (ny < 0 || flags[flag] != 0 || !joins(cells[cell])) continue;
            flags[flag] = 1;
            if (enter(cells[cell])) {
                stack.push_back(top);
                top = {ny, cell, flag, 0};
            }
        }
        if (stack.empty()) return;
        top = stack.back();
        stack.pop_back();
    }
}

int32_t CountFrom(const Field& field, int32_t x, int32_t y, int32_t colour, std::vector<uint8_t>& visited,
                  std::vector<SearchFrame>& stack) {
    int32_t count = 0;
    SearchFrom(
        field, x, y, visited, stack, [&](const Cell& cell) { return cell.Kind == colour; },
        [&](const Cell&) {
            ++count;
            return true;
        });
    return count;
}

void MarkFrom(Field& field, int32_t x, int32_t y, int32_t colour, std::vector<uint8_t>& visited,
              std::vector<SearchFrame>& stack) {
    SearchFrom(
        field, x, y, visited, stack,
        [&](const Cell& cell) { return cell.Kind == colour || cell.Kind == CellKind::Garbage; },
        [&](Cell& cell) {
            cell.Erasing = true;
            // Garbage next to a group goes with it, but the group does not reach through it.
            return cell.Kind != CellKind::Garbage;
        });
}

// Group bonus of one erased group of n cells.
int64_t GroupBonus(int64_t n, int32_t connections) {
    const int64_t excess = n - connections;
    if (excess == 0) return 0;
    if (excess <= 6) return excess + 1;
    return 10;
}

}  // namespace

int32_t Field::CountGroup(int32_t x, int32_t y, int32_t colour, std::vector<uint8_t>& visited) const {
    std::vector<SearchFrame> stack;
    return CountFrom(*this, x, y, colour, visited, stack);
}

void Field::MarkGroup(int32_t x, int32_t y, int32_t colour, std::vector<uint8_t>& visited) {
    std::vector<SearchFrame> stack;
    MarkFrom(*this, x, y, colour, visited, stack);
}

bool Field::FindGroups(bool mark, int64_t* scoreOut) {
    // Groups are disjoint, so neither map needs clearing between groups as long as each
    // serves one purpose: a cell flagged in counted belongs to a group already counted
    // in this call (and found too small, or it would now be marked), and the only cells
    // two markings can share are garbage, which the first one has already marked.
    const size_t flags = static_cast<size_t>(Width + 2) * static_cast<size_t>(Height + 2);
    std::vector<uint8_t> counted(flags, 0);
    std::vector<uint8_t> marked(flags, 0);
    std::vector<SearchFrame> stack;

    int64_t total = 0;
    int64_t groupBonus = 0;
    uint32_t coloursSeen = 0;  // bit i: colour index i
    for (int32_t x = 0; x < Width; ++x) {
        for (int32_t y = 0; y < Height; ++y) {
            const Cell& cell = CellAt(x, y);
            if (cell.Erasing || !IsColourKind(cell.Kind)) continue;
            if (counted[static_cast<size_t>(FlagIndex(Width, x, y))] != 0) continue;
            const int32_t colour = cell.Kind;
            const int32_t n = CountFrom(*this, x, y, colour, counted, stack);
            if (n < Connections) continue;
            if (!mark) return true;
            MarkFrom(*this, x, y, colour, marked, stack);
            total += n;
            groupBonus += GroupBonus(n, Connections);
            coloursSeen |= 1u << (colour - CellKind::FirstColour);
        }
    }
    if (mark && scoreOut != nullptr) {
        const int64_t k = std::popcount(coloursSeen);
        const int64_t colourBonus = k <= 3 ? 3 * k - 3 : (3 * k - 9) * 4;
        const int64_t chainNumber = static_cast<int64_t>(Chain) + 1;
        const int64_t chainBonus = chainNumber <= 3 ? 8 * (chainNumber - 1) : 32 * (chainNumber - 3);
        int64_t s = chainBonus + colourBonus + groupBonus;
        if (s == 0) s = 1;
        *scoreOut = s * total * 10;
    }
    return total > 0;
}

bool Field::AnimateErase(int32_t n) {
    for (int32_t x = 0; x < Width; ++x) {
        for (int32_t y = 0; y < Height; ++y) {
            Cell& cell = CellAt(x, y);
            if (!cell.Erasing) continue;
            if (n >= 52) return true;
            cell.Frame = EraseFrames[n];
        }
    }
    return false;
}

void Field::EraseMarked(History& history) {
    // The first erasure of a chain starts a step; the later erasures and falls of the same
    // chain join it, so one undo takes back the whole chain.
    if (Chain == 0) history.OpenNode();
    for (int32_t x = 0; x < Width; ++x) {
        for (int32_t y = 0; y < Height; ++y) {
            if (CellAt(x, y).Erasing) WriteCell(*this, x, y, CellKind::Empty, &history);
        }
    }
    history.Current->ChainDelta += 1;
    Chain += 1;
}
