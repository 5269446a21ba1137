// Random positions for the resolution benchmarks, the same for every benchmark that asks for
// the same size, count and seed.
#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "tools/FieldCode.h"

// Columns of random height from the floor, of garbage (one piece in twenty) and four colours.
// Even positions stand on the floor; in odd ones a quarter of the cells are left out, so that
// what is above them hangs in the air and both falls and chains are resolved.
inline std::vector<CodeGrid> RandomPositions(int32_t width, int32_t height, int count,
                                             uint32_t seed = 20261218) {
    std::mt19937 random(seed);
    std::vector<CodeGrid> grids;
    grids.reserve(static_cast<size_t>(count));
    const auto rows = static_cast<uint32_t>(height + 1);
    for (int n = 0; n < count; ++n) {
        CodeGrid grid(width, height + 2);
        const bool settled = n % 2 == 0;
        for (int32_t column = 0; column < width; ++column) {
            const int stack = static_cast<int>(random() % rows);
            for (int i = 0; i < stack; ++i) {
                const int row = height + 1 - i;
                if (!settled && random() % 4 == 0) continue;  // a hole under what is above
                const uint32_t pick = random() % 20;
                grid.Cells[static_cast<size_t>(row * width + column)] =
                    pick == 0 ? 2 : 4 + static_cast<int32_t>(pick % 4);
            }
        }
        grids.push_back(std::move(grid));
    }
    return grids;
}
