// The bare resolve loop on the compact Board, shared by the benchmarks that set it beside
// the Field's loop and beside morv-cli's resolve in one run.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "board/Board.h"
#include "tools/FieldCode.h"

// Resolves every position with groups of 4; the sum of the scores keeps the work observable.
inline int64_t ResolveAllOnBoard(const std::vector<CodeGrid>& grids) {
    int64_t total = 0;
    for (const CodeGrid& grid : grids) {
        std::optional<Board> board = Board::FromGrid(grid, 4);
        board->Resolve();
        total += board->Score();
    }
    return total;
}
