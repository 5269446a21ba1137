#include "field/Field.h"

#include <algorithm>
#include <limits>

Field::Field(int32_t width, int32_t height, bool hidesTop, int32_t gravity, int32_t connections,
             int32_t colourCount, uint32_t seed)
    : Width(width),
      Height(height),
      HidesTop(hidesTop),
      Gravity(gravity),
      Connections(connections),
      TopMode(hidesTop ? TopHidden : TopShown),
      ColourCount(colourCount),
      Seed(seed),
      Chain(0),
      Score(0) {
    Source = std::make_unique<PairSource>(ColourCount, Seed, nullptr);
    Cells.assign(static_cast<size_t>(Width + 2) * static_cast<size_t>(Height + 4), Cell{});
    for (int32_t x = -1; x <= Width; ++x) {
        for (int32_t y = -3; y <= Height; ++y) {
            Cell& cell = CellAt(x, y);
            cell = Cell{};
            const bool border = x < 0 || x >= Width || y < -2 || y >= Height;
            cell.Kind = border ? CellKind::Wall : CellKind::Empty;
        }
    }
}

Field::~Field() = default;

void Field::RefreshLinks() {
    for (int32_t x = 0; x < Width; ++x) {
        for (int32_t y = 0; y < Height; ++y) {
            Cell& cell = CellAt(x, y);
            cell.Links = 0;
            cell.Erasing = false;
            cell.Frame = 0;
            // A piece still falling is drawn away from its place, so it links to nothing.
            if (!IsColourKind(cell.Kind) || cell.FallOffset != 0) continue;
            const auto joins = [&](int32_t nx, int32_t ny) {
                const Cell& other = CellAt(nx, ny);
                return other.Kind == cell.Kind && other.FallOffset == 0;
            };
            // Row -1 is hidden: nothing links upward out of the visible field.
            if (y > 0 && joins(x, y - 1)) cell.Links |= LinkBit::Above;
            if (joins(x, y + 1)) cell.Links |= LinkBit::Below;
            if (joins(x - 1, y)) cell.Links |= LinkBit::Left;
            if (joins(x + 1, y)) cell.Links |= LinkBit::Right;
        }
    }
}

int32_t Field::AddScore(int64_t points) {
    // Long chains on a large field can earn more than a 32-bit score holds; the score
    // stops at the limit rather than wrapping, and the caller records only what was added
    // so that undo and redo give back exactly the score that was shown.
    constexpr int64_t Low = std::numeric_limits<int32_t>::min();
    constexpr int64_t High = std::numeric_limits<int32_t>::max();
    const int64_t before = Score;
    const int64_t added = std::clamp(points, std::max(Low, Low - before), std::min(High, High - before));
    Score = static_cast<int32_t>(before + added);
    return static_cast<int32_t>(added);
}
