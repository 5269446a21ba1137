// Gravity over the whole field, the fall and bounce animation, and the tear and placing of
// the pair under control.

#include "field/Field.h"
#include "sequence/ActivePair.h"
#include "tools/History.h"

const int32_t BounceFrames[26] = {
    0, 0, 1, 1, 1, 0, 2, 2, 0, 1, 1, 1, 2,  // ticks 0..12
    0, 0, 0, 1, 1, 0, 2, 0, 1, 1, 1, 1, 1,  // ticks 13..25
};

namespace {
// A colour piece bounces for this many ticks after landing; garbage and stone take one.
constexpr int32_t BounceTicks = 26;
}  // namespace

bool Field::ApplyGravity(bool instant, History* history, bool apply) {
    // During a chain the falls join the step that the chain's first erasure opened.
    if (apply && Chain == 0 && history != nullptr) history->OpenNode();
    bool floated = false;
    for (int32_t x = 0; x < Width; ++x) {
        int32_t gap = 0;
        // Row -2 is left out: a piece resting there never falls.
        for (int32_t y = Height - 1; y >= -1; --y) {
            const int32_t kind = CellAt(x, y).Kind;
            if (kind == CellKind::Empty) {
                ++gap;
            } else if (kind == CellKind::Wall) {
                gap = 0;
            } else if (gap > 0) {
                if (!apply) return true;
                floated = true;
                // Every piece above meets the same gap, so one pass compacts the column.
                WriteCell(*this, x, y + gap, kind, history);
                if (!instant) CellAt(x, y + gap).FallOffset = 2 * gap;
                WriteCell(*this, x, y, CellKind::Empty, history);
            }
        }
    }
    return floated;
}

bool Field::TickFalls() {
    bool settled = true;
    for (int32_t x = 0; x < Width; ++x) {
        for (int32_t y = -1; y < Height; ++y) {
            Cell& cell = CellAt(x, y);
            if (cell.FallOffset > 0) {
                // Half a cell per frame; the bounce starts on the frame it arrives.
                --cell.FallOffset;
                if (cell.FallOffset == 0) cell.Bouncing = true;
                settled = false;
            } else if (cell.Bouncing) {
                cell.Frame = BounceFrames[cell.BounceCounter];
                const bool bounces = cell.Kind != CellKind::Garbage && cell.Kind != CellKind::Stone;
                cell.BounceCounter = bounces ? cell.BounceCounter + 1 : BounceTicks;
                if (cell.BounceCounter >= BounceTicks) {
                    cell.BounceCounter = 0;
                    cell.Frame = 0;
                    cell.Bouncing = false;
                }
                settled = false;
            }
        }
    }
    return settled;
}

int32_t Field::MeasureSplit(ActivePair& pair) const {
    // Consecutive empty cells straight below (x, y); the floor ends every count.
    const auto emptyBelow = [this](int32_t x, int32_t y) {
        int32_t rows = 0;
        while (CellAt(x, y + 1 + rows).Kind == CellKind::Empty) ++rows;
        return rows;
    };
    pair.DropRows = 0;
    int32_t pivotDrop = 0;
    int32_t otherDrop = 0;
    // A vertical pair rests as one on whatever holds its lower piece.
    if (pair.Rotation % 2 != 0) {
        pivotDrop = emptyBelow(pair.X, pair.Y);
        otherDrop = emptyBelow(pair.X + pair.Rotation - 2, pair.Y);
    }
    pair.PivotLanded = pivotDrop == 0;
    pair.OtherLanded = otherDrop == 0;
    if (pivotDrop > 0) pair.DropRows = pivotDrop;
    if (otherDrop > 0) pair.DropRows = otherDrop;
    return pair.DropRows;
}

bool Field::StepSplitFall(int32_t t, ActivePair& pair, int32_t cellHeight) const {
    if (pair.PivotLanded && pair.OtherLanded) {
        // Nothing drops: the landing of the torn half counts as already over.
        pair.DropAnim = 15;
        return true;
    }
    // Distance in 1/128 cell: accelerating for 61 frames, then one cell per frame.
    const int32_t u = t + 3;
    const int32_t d = u < 64 ? u * u : (u - 32) * 128;
    pair.DropOffset = d * cellHeight / 128;
    if (d <= pair.DropRows * 128) return false;
    pair.DropOffset = pair.DropRows * cellHeight;
    pair.DropAnim = 1;  // the dropped half starts its landing bounce
    return true;
}

void Field::PlacePair(const ActivePair& pair, History* history) {
    int32_t dx = 0;
    int32_t dy = 0;
    ActivePair::OtherOffset(pair.Rotation, dx, dy);
    const int32_t pivotY = pair.Y + (pair.PivotLanded ? 0 : pair.DropRows);
    const int32_t otherY = pair.Y + dy + (pair.OtherLanded ? 0 : pair.DropRows);
    if (history != nullptr) {
        history->OpenNode();
        history->Current->PairsDrawn += 1;
    }
    WriteCell(*this, pair.X, pivotY, pair.Pieces->Pivot, history);
    WriteCell(*this, pair.X + dx, otherY, pair.Pieces->Other, history);
}
