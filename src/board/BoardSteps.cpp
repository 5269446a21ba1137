// The steps of a Board: one gravity pass, or one erasure of the chain with its score.
#include <algorithm>
#include <bit>
#include <limits>

#include "board/Board.h"
#include "board/BoardPlanes.h"

struct Board::Erasure {
    int64_t GroupBonus = 0;
    uint32_t Colours = 0;           // bit p: a group of colour plane p
    uint64_t Cells[StoredColumns];  // colour cells to erase, by stored column
};

namespace {

bool IsPieceKind(int32_t kind) {
    return kind != CellKind::Empty && kind != CellKind::Wall;
}


}  // namespace

uint64_t Board::VisibleMask() const {
    return LowBits(Rows);
}

uint64_t Board::PiecesOf(const Column& column) {
    uint64_t pieces = 0;
    for (int p = 0; p < MovingPlanes; ++p) pieces |= column.Planes[p];
    return pieces;
}

bool Board::ColumnFloats(int32_t i) const {
    const Column& column = Large->Cells[i];
    const uint64_t pieces = PiecesOf(column);
    const uint64_t empty = VisibleMask() & ~pieces & ~column.Planes[WallPlane];
    // A piece with an Empty cell anywhere below it before a wall has one straight below
    // itself or below a piece under it.
    if (((pieces << 1) & empty) != 0) return true;
    return IsPieceKind(Large->Hidden[i][1]) && (empty & 1) != 0;
}

bool Board::Fall(uint64_t columns) {
    bool moved = false;
    for (uint64_t rest = columns & LowBits(Columns); rest != 0; rest &= rest - 1) {
        const int32_t i = std::countr_zero(rest) + 1;
        if (!ColumnFloats(i)) continue;
        moved = true;
        Column& column = Large->Cells[i];
        const uint64_t walls = column.Planes[WallPlane];
        const uint64_t pieces = PiecesOf(column);
        // Row of the nearest wall below row r, or the floor.
        const auto stopBelow = [&](int r) {
            const uint64_t below = walls & ~LowBits(r + 1);
            return below != 0 ? std::countr_zero(below) : Rows;
        };
        // Runs of consecutive pieces, bottom first, each moved down as one onto what is
        // below it: the lowest row it can reach is target.
        uint64_t out[MovingPlanes] = {};
        uint64_t landed = 0;
        int target = Rows - 1;
        for (uint64_t rest = pieces; rest != 0;) {
            const int bottom = 63 - std::countl_zero(rest);
            target = std::min(target, stopBelow(bottom) - 1);
            const uint64_t gaps = ~pieces & LowBits(bottom);
            const int top = gaps != 0 ? 64 - std::countl_zero(gaps) : 0;
            const uint64_t run = LowBits(bottom + 1) & ~LowBits(top);
            const int shift = target - bottom;
            for (int p = 0; p < MovingPlanes; ++p) out[p] |= (column.Planes[p] & run) << shift;
            if (shift > 0) landed |= run << shift;
            target = top + shift - 1;
            rest &= ~run;
        }
        for (int p = 0; p < MovingPlanes; ++p) column.Planes[p] = out[p];
        // A piece in row -1 lands on the top stretch of the column; row -2 never falls.
        const int32_t hidden = Large->Hidden[i][1];
        if (IsPieceKind(hidden)) {
            target = std::min(target, stopBelow(-1) - 1);
            if (target >= 0) {
                const uint64_t bit = uint64_t{1} << target;
                column.Planes[PlaneOfKind(hidden)] |= bit;
                landed |= bit;
                Large->Hidden[i][1] = CellKind::Empty;
            }
        }
        Large->Unsearched[i] |= landed;
    }
    return moved;
}

namespace {

// Fills the group of the cell seed in column first over the cells of one colour (cells and
// group by stored column, the outer columns zero); returns its size, and its columns in lo..hi.
// The sweeps go right and left in turn: one that changes nothing has seen every column with
// its neighbours' final bits.
int64_t FillGroup(const uint64_t* cells, uint64_t* group, int32_t columns, int32_t first, uint64_t seed,
                  int32_t& lo, int32_t& hi) {
    int32_t l = first;
    int32_t h = first;
    group[first] = FillRuns(seed, cells[first]);
    for (bool rightward = true;; rightward = !rightward) {
        bool grew = false;
        const auto grow = [&](int32_t i) {
            const uint64_t touched = (group[i - 1] | group[i + 1]) & cells[i] & ~group[i];
            if (touched == 0) return false;
            group[i] = FillRuns(touched | group[i], cells[i]);
            grew = true;
            return true;
        };
        if (rightward) {
            for (int32_t i = std::max(l - 1, 1); i <= std::min(h + 1, columns); ++i) {
                if (grow(i)) {
                    l = std::min(l, i);
                    h = std::max(h, i);
                }
            }
        } else {
            for (int32_t i = std::min(h + 1, columns); i >= std::max(l - 1, 1); --i) {
                if (grow(i)) {
                    l = std::min(l, i);
                    h = std::max(h, i);
                }
            }
        }
        if (!grew) break;
    }
    int64_t n = 0;
    for (int32_t i = l; i <= h; ++i) n += CountBits(group[i]);
    lo = l;
    hi = h;
    return n;
}

}  // namespace

int64_t Board::SearchGroups(Erasure* erasure) const {
    // One colour's cells, the seeds left and the group being filled, by stored column; the
    // outer columns stay zero, and group is cleared after each group.
    uint64_t cells[StoredColumns];
    uint64_t seeds[StoredColumns];
    uint64_t group[StoredColumns];
    const int32_t columns = Columns;
    const Column* Cells = Large->Cells;
    const uint64_t* Unsearched = Large->Unsearched;
    // Groups start at or beside an unsearched cell: in its column or the next ones.
    int32_t seedFirst = 1;
    while (seedFirst <= columns && Unsearched[seedFirst] == 0) ++seedFirst;
    if (seedFirst > columns) return 0;
    int32_t seedLast = columns;
    while (Unsearched[seedLast] == 0) --seedLast;
    seedFirst = std::max(seedFirst - 1, 1);
    seedLast = std::min(seedLast + 1, columns);

    std::fill_n(group, columns + 2, uint64_t{0});
    std::fill_n(seeds, columns + 2, uint64_t{0});
    cells[0] = cells[columns + 1] = 0;
    int64_t total = 0;
    for (int plane = 0; plane < ColourPlanes; ++plane) {
        // Each start below is at or beside an unsearched cell of this colour.
        uint64_t unsearched = 0;
        for (int32_t i = 1; i <= columns; ++i) {
            cells[i] = Cells[i].Planes[plane];
            unsearched |= cells[i] & Unsearched[i];
        }
        if (unsearched == 0) continue;
        // A group large enough holds an unsearched cell. In a group of three or more, a
        // cell with one neighbour of its colour has a neighbour with two or more, so the
        // search starts only from those, next to or at an unsearched cell. A group of two
        // or more needs at least one neighbour.
        for (int32_t i = seedFirst; i <= seedLast; ++i) {
            const uint64_t own = cells[i];
            uint64_t start = own & Unsearched[i];
            if (GroupSize >= 3) {
                const uint64_t above = own & (own << 1);
                const uint64_t below = own & (own >> 1);
                const uint64_t left = own & cells[i - 1];
                const uint64_t right = own & cells[i + 1];
                const uint64_t twoOrMore =
                    ((above | below) & (left | right)) | (above & below) | (left & right);
                const uint64_t near =
                    Beside(start, Unsearched[i - 1] & cells[i - 1], Unsearched[i + 1] & cells[i + 1]);
                start = (start | (near & own)) & twoOrMore;
            } else if (GroupSize == 2) {
                start &= Beside(own, cells[i - 1], cells[i + 1]);
            }
            seeds[i] = start;
        }
        for (int32_t first = seedFirst; first <= seedLast; ++first) {
            while (seeds[first] != 0) {
                int32_t lo = 0;
                int32_t hi = 0;
                const int64_t n =
                    FillGroup(cells, group, columns, first, seeds[first] & (0 - seeds[first]), lo, hi);
                for (int32_t i = lo; i <= hi; ++i) seeds[i] &= ~group[i];
                if (n >= GroupSize) {
                    if (erasure == nullptr) return n;
                    for (int32_t i = lo; i <= hi; ++i) erasure->Cells[i] |= group[i];
                    total += n;
                    erasure->GroupBonus += GroupBonus(n, GroupSize);
                    erasure->Colours |= 1u << plane;
                }
                std::fill(group + lo, group + hi + 1, uint64_t{0});
            }
        }
    }
    return total;
}

BoardStep Board::Erase(uint64_t& changed) {
    changed = 0;
    Erasure erasure;
    std::fill_n(erasure.Cells, Columns + 2, uint64_t{0});
    const int64_t total = SearchGroups(&erasure);
    // Every group that could be large enough has been searched: what stays is smaller.
    std::fill_n(Large->Unsearched, Columns + 2, uint64_t{0});
    if (total == 0) return {};

    for (int32_t i = 1; i <= Columns; ++i) {
        Column& column = Large->Cells[i];
        const uint64_t gone = erasure.Cells[i];
        // Garbage next to an erased cell goes with it; the planes hold only the visible
        // rows, so nothing in the hidden rows is touched.
        const uint64_t garbage =
            column.Planes[GarbagePlane] & Beside(gone, erasure.Cells[i - 1], erasure.Cells[i + 1]);
        if ((gone | garbage) == 0) continue;
        column.Planes[GarbagePlane] &= ~garbage;
        for (int p = 0; p < ColourPlanes; ++p) column.Planes[p] &= ~gone;
        changed |= uint64_t{1} << (i - 1);
    }

    return Erased(total, erasure.GroupBonus, erasure.Colours);
}

BoardStep Board::Erased(int64_t total, int64_t groupBonus, uint32_t colours) {
    return ScoreErasure(total, groupBonus, colours, ChainCount, ScoreTotal);
}

bool Board::CanStep() const {
    if (Compact) return CanStepCompact();
    for (int32_t i = 1; i <= Columns; ++i) {
        if (ColumnFloats(i)) return true;
    }
    return SearchGroups(nullptr) > 0;
}

BoardStep Board::Step() {
    if (Compact) {
        if (FallCompact()) return BoardStep{BoardStepKind::Fall};
        return EraseCompact();
    }
    if (Fall(~uint64_t{0})) return BoardStep{BoardStepKind::Fall};
    uint64_t changed = 0;
    return Erase(changed);
}

int32_t Board::Resolve() {
    if (Compact) return ResolveCompact(nullptr, nullptr);
    return Resolve([](const BoardStep&) {});
}
