// The composition of one whole frame: the background copy, the field with its pair, next
// box and counters, the panel and the edit grid, over a busy position.
//
// Each compose benchmark also reports "memcpys": its best frame time divided by the best
// time of one plain memcpy of its back buffer, both measured in the same run, so the figure
// holds on any machine ("memcpys_mean" is the same with the mean frame time). Goals: at most
// 4 at the default settings, at most 6 at the largest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "field/Field.h"
#include "field/FieldDraw.h"
#include "field/PairSource.h"
#include "sequence/ActivePair.h"
#include "shell/Screen.h"
#include "shell/Surface.h"
#include "tools/ControlPanel.h"
#include "tools/EditCursor.h"

namespace {

struct Configuration {
    int32_t FieldWidth, FieldHeight, CellSize, BufferWidth, BufferHeight;
};

// Default: 6 x 12 of 16-pixel cells in 320 x 240. Largest: 64 x 64 of 128-pixel cells,
// whose buffer is fitted to a 1920 x 1080 desktop at scale 1.
constexpr Configuration Default{6, 12, 16, 320, 240};
constexpr Configuration Largest{64, 64, 128, 1920, 1080};

// A full sheet of 7 x 22 cells: a colour per cell and a diagonal of transparent pixels.
Surface MakeSheet(int32_t cell) {
    Surface sheet(7 * cell, 22 * cell);
    for (int32_t y = 0; y < sheet.Height; ++y)
        for (int32_t x = 0; x < sheet.Width; ++x) {
            const bool transparent = (x + y) % 5 == 0;
            sheet.At(x, y) =
                transparent ? TransparentColour
                            : Rgb(static_cast<uint32_t>(32 * (x / cell) + 8),
                                  static_cast<uint32_t>(11 * (y / cell)), static_cast<uint32_t>(x % 256));
        }
    return sheet;
}

// Everything a frame draws, set up as in the middle of a game.
struct Frame {
    explicit Frame(const Configuration& c)
        : BackBuffer(c.BufferWidth, c.BufferHeight),
          Sheet(MakeSheet(c.CellSize)),
          Background(c.BufferWidth, c.BufferHeight),
          TheField(c.FieldWidth, c.FieldHeight, false, 1, 4, 4, 12345),
          Panel(c.FieldWidth + 2, c.CellSize, c.CellSize),
          Cursor(c.FieldWidth, c.FieldHeight, c.CellSize) {
        BuildTransparencyMask(Sheet, Mask);
        Display = std::make_unique<Screen>(c.CellSize, c.CellSize, c.BufferWidth, c.BufferHeight, 1,
                                           BackBuffer, Sheet, Mask, Background);
        // The lower two thirds full of colours and some garbage, linked; one piece falling.
        uint32_t random = 7;
        for (int32_t x = 0; x < c.FieldWidth; ++x)
            for (int32_t y = c.FieldHeight / 3; y < c.FieldHeight; ++y) {
                random = random * 1103515245u + 12345u;
                const uint32_t r = (random >> 16) % 9;
                TheField.CellAt(x, y).Kind =
                    r == 8 ? CellKind::Garbage : CellKind::FirstColour + static_cast<int32_t>(r % 4);
            }
        TheField.CellAt(0, -1).Kind = CellKind::FirstColour;
        TheField.RefreshLinks();
        TheField.CellAt(1, c.FieldHeight / 3).FallOffset = 1;
        TheField.Source->TakePair((c.FieldWidth + 1) / 2 - 1);
        TheField.Source->AdvanceQueue();
        TheField.Source->Active->RotationAnim = 3;
        TheField.Chain = 12;
        TheField.Score = 1234567;
        Panel.Items[PanelIndex::Play].Hovered = true;
        Cursor.Cells[2].Hovered = true;
    }

    void Compose() {
        Display->BeginFrame(true, nullptr);
        DrawField(*Display, TheField);
        Panel.Draw(*Display, *TheField.Source);
        Cursor.Draw(*Display);
    }

    Surface BackBuffer;
    Surface Sheet;
    Surface Mask;
    Surface Background;
    std::unique_ptr<Screen> Display;
    Field TheField;
    ControlPanel Panel;
    EditCursor Cursor;
};

// Seconds for one memcpy of a width x height buffer: the best of many, after a warm-up.
double MemcpySeconds(int32_t width, int32_t height) {
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint32_t> from(count, 0x123456u);
    std::vector<uint32_t> to(count, 0);
    double best = 1e9;
    for (int round = 0; round < 200; ++round) {
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(to.data(), from.data(), count * sizeof(uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        const auto end = std::chrono::steady_clock::now();
        if (round >= 10) best = std::min(best, std::chrono::duration<double>(end - start).count());
    }
    return best;
}

void ComposeFrame(benchmark::State& state, const Configuration& c) {
    Frame frame(c);
    const double memcpy = MemcpySeconds(c.BufferWidth, c.BufferHeight);
    // The best frame as well as the mean: on a shared machine the best of many is the
    // steadier figure, and it compares like with like against the best memcpy.
    double best = 1e9;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame.Compose();
        benchmark::DoNotOptimize(frame.BackBuffer.Pixels.data());
        benchmark::ClobberMemory();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, seconds);
        total += seconds;
    }
    state.counters["memcpys"] = best / memcpy;
    state.counters["memcpys_mean"] = total / static_cast<double>(state.iterations()) / memcpy;
    state.counters["best_us"] = best * 1e6;
    state.counters["memcpy_us"] = memcpy * 1e6;
}

void MemcpyBackBuffer(benchmark::State& state, const Configuration& c) {
    const size_t count = static_cast<size_t>(c.BufferWidth) * static_cast<size_t>(c.BufferHeight);
    std::vector<uint32_t> from(count, 0x123456u);
    std::vector<uint32_t> to(count, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), count * sizeof(uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK_CAPTURE(ComposeFrame, Default_6x12_16px_320x240, Default)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(MemcpyBackBuffer, Default_320x240, Default)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ComposeFrame, Largest_64x64_128px_1920x1080, Largest)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(MemcpyBackBuffer, Largest_1920x1080, Largest)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
