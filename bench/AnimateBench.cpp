// morv-cli animate on the README's 4-chain with the default sheet: every frame composed by
// the headless game, recorded and encoded as a GIF in memory, against composing the same
// frames alone in the same run.
//
// Counters: "frames" composed, "gif_frames" and "gif_kb" of the animation (at scale 1, the
// whole window and the field alone), and "compose_ratio", the best time of the whole
// animation divided by the best time of composing alone, both measured here, so the figure
// holds on any machine. Goals: the whole well under a second, at most 3 times composing
// alone, the field's GIF under 60 KB.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "cli/AnimateGame.h"
#include "picture/GifEncoder.h"
#include "picture/BitmapFile.h"

namespace {

// The stairs of the README: each erasure drops the next group into place.
const std::string FourChain = "[ATgBTgBTgBKcE]";

Surface DefaultSheet() {
    const std::unique_ptr<Surface> sheet =
        LoadSurface(std::string(MORV_BINARY_DIR) + "/Image/NuboDefault.bmp", "");
    return sheet ? *sheet : Surface();
}

Settings DefaultSettings() {
    Settings settings;
    settings.KeyNames.Build();
    return settings;
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every frame of the run, composed and nothing else.
int32_t ComposeAlone(const Surface& sheet) {
    AnimateGame game(DefaultSettings(), sheet, FourChain);
    game.Paste();
    while (game.Frames() == 1 || !game.Settled()) {
        game.Step();
        benchmark::DoNotOptimize(game.Picture().Pixels.data());
    }
    return game.Frames();
}

// What animate does before writing the file.
size_t Animate(const Surface& sheet, bool fieldOnly, size_t& gifFrames) {
    AnimateGame game(DefaultSettings(), sheet, FourChain);
    const std::optional<FrameRecorder> recording = RecordChain(game, ChainPictures{fieldOnly, false, {100}});
    FileBytes bytes;
    std::string error;
    if (!recording || !EncodeGif(*recording, 1, bytes, error)) return 0;
    gifFrames = recording->Frames().size();
    return bytes.size();
}

void AnimateFourChain(benchmark::State& state, bool fieldOnly) {
    const Surface sheet = DefaultSheet();
    if (sheet.Empty()) {
        state.SkipWithError("the default sheet is not built");
        return;
    }
    double bestCompose = 1e9;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        ComposeAlone(sheet);
        bestCompose = std::min(bestCompose, Seconds(start));
    }
    double best = 1e9;
    size_t bytes = 0;
    size_t gifFrames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bytes = Animate(sheet, fieldOnly, gifFrames);
        best = std::min(best, Seconds(start));
    }
    state.counters["frames"] = ComposeAlone(sheet);
    state.counters["gif_frames"] = static_cast<double>(gifFrames);
    state.counters["gif_kb"] = static_cast<double>(bytes) / 1024.0;
    state.counters["best_ms"] = best * 1e3;
    state.counters["compose_ms"] = bestCompose * 1e3;
    state.counters["compose_ratio"] = best / bestCompose;
}

void ComposeFourChain(benchmark::State& state) {
    const Surface sheet = DefaultSheet();
    for (auto _ : state) benchmark::DoNotOptimize(ComposeAlone(sheet));
}

}  // namespace

BENCHMARK_CAPTURE(AnimateFourChain, Window, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AnimateFourChain, FieldOnly, true)->Unit(benchmark::kMillisecond);
BENCHMARK(ComposeFourChain)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
