// Reading a sprite sheet: a run-length sheet whose runs fall far outside its rows, against an
// uncompressed sheet of about the same file size. Each run is cut to its row in one step, so
// the run-length sheet costs its bytes, not the pixels its runs claim.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../tests/support/BmpBytes.h"
#include "picture/BitmapDecoder.h"

namespace {

constexpr int32_t Side = LargestBitmapSide;

// 4096 rows of 8,192 runs of 255 pixels each: 64 MiB of runs, nearly all past the row's end.
const std::string& RunsOutsideTheRows() {
    static const std::string file = [] {
        std::string palette;
        for (int i = 0; i < 256; ++i) BmpBytes::Put(palette, static_cast<uint32_t>(i * 0x010101), 4);
        std::string runs;
        for (int32_t r = 0; r < Side; ++r) {
            for (int i = 0; i < 8191; ++i) runs += std::string("\xFF\x07", 2);
            runs += std::string("\x00\x00", 2);
        }
        runs += std::string("\x00\x01", 2);
        return BmpBytes::Headers(Side, Side, 8, 1, static_cast<uint32_t>(palette.size()),
                                 static_cast<uint32_t>(runs.size())) +
               palette + runs;
    }();
    return file;
}

// The same side at 32 bits a pixel: 64 MiB of pixels.
const std::string& Uncompressed() {
    static const std::string file = [] {
        const auto bytes = static_cast<uint32_t>(Side) * static_cast<uint32_t>(Side) * 4;
        std::string out = BmpBytes::Headers(Side, Side, 32, 0, 0, bytes);
        out.resize(out.size() + bytes, '\x40');
        return out;
    }();
    return file;
}

void Decode(benchmark::State& state, const std::string& (*file)()) {
    const std::string& bytes = file();
    for (auto _ : state) {
        std::unique_ptr<Surface> sheet =
            DecodeBitmap(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        if (sheet == nullptr) state.SkipWithError("not read");
        benchmark::DoNotOptimize(sheet);
    }
    state.counters["MB"] = static_cast<double>(bytes.size()) / (1 << 20);
}

}  // namespace

BENCHMARK_CAPTURE(Decode, RunsOutsideTheRows, RunsOutsideTheRows)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, Uncompressed32Bit, Uncompressed)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
