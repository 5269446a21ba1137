/*
 * Turns a board into a string of taken cells, looks that up in the shared table, and on a miss
 * works the placements out with one of two walkers and stores them. The key buffer and scratch
 * field are overwritten from call to call, so an instance must not be used by two threads at once.
 */
#include "search/ReachCache.h"

#include "board/Board.h"
#include "search/KeyPath.h"

ReachCache::ReachCache(int32_t width, int32_t height, ShapeTable& known)
    : Scratch(width, height, true, 1, 4, 4, 0), Known(known) {}

void ReachCache::PlacementsOn(const Board& board, std::vector<Placement>& placements) {
    Shape.clear();
    if (board.Height() <= Board::TakenRowsMax) {
        for (int32_t x = 0; x < board.Width(); ++x) {
            const uint64_t taken = board.TakenColumn(x);
            Shape.append(reinterpret_cast<const char*>(&taken), sizeof taken);
        }
    } else {
        // One bit per cell of rows -2..Height-1, column by column: 1 where the cell is taken.
        uint32_t bits = 0;
        int32_t count = 0;
        for (int32_t x = 0; x < board.Width(); ++x) {
            for (int32_t y = -2; y < board.Height(); ++y) {
                bits |= (board.KindAt(x, y) != CellKind::Empty ? 1u : 0u) << count;
                // Eight cells fill a byte, lowest bit first: column 0's rows -2..5 make the first
                // one.
                if (++count == 8) {
                    Shape.push_back(static_cast<char>(bits));
                    bits = 0;
                    count = 0;
                }
            }
        }
        // The last, partly filled byte; a zero byte when the cells divide evenly by 8, which keeps
        // key lengths equal for one board size.
        Shape.push_back(static_cast<char>(bits));
    }
    if (Known.Find(Shape, placements)) return;

    ++Walks;
    if (BoardReach::Handles(board.Height())) {
        placements = Fast.Find(board);
    } else {
        Load(board);
        placements = Reach.Find(Scratch);
    }
    Known.Store(Shape, placements);
}

std::vector<PairKey> ReachCache::KeysTo(const Board& board, const Placement& placement) {
    // Scratch may still hold another position, since a table hit or the Fast path leaves it
    // unloaded.
    Load(board);
    return ::KeysTo(Scratch, placement);
}

void ReachCache::Load(const Board& board) {
    for (int32_t x = 0; x < board.Width(); ++x) {
        for (int32_t y = -2; y < board.Height(); ++y) Scratch.CellAt(x, y).Kind = board.KindAt(x, y);
    }
}
