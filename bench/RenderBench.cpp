// morv-cli render's picture of a 64 x 64 field (1248 x 1072 pixels at scale 1) written as a
// palette PNG, and animate's GIF of a 15-chain, at growing scales, into a sink that only
// counts: the time of the encoding and the size of the file. The memory of the whole
// programs is measured by the program tests (AnimateProgramTest); here the pictures are held
// at scale 1 whatever the scale, and enlarged a row at a time.
//
// Counters: "kb" the file, "mpixels" the pixels written. Goals: a PNG within 1.3 times what an
// optimiser makes of it (measured beside this, with optipng -o2), the time growing no faster
// than the pixels.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "cli/AnimateGame.h"
#include "picture/BitmapFile.h"
#include "picture/GifEncoder.h"
#include "picture/PictureFile.h"
#include "tools/FieldCode.h"

namespace {

class CountingSink final : public ByteSink {
  public:
    bool Write(const uint8_t*, size_t size) override {
        Bytes += size;
        return true;
    }
    uint64_t Bytes = 0;
};

Surface DefaultSheet() {
    const std::unique_ptr<Surface> sheet =
        LoadSurface(std::string(MORV_BINARY_DIR) + "/Image/NuboDefault.bmp", "");
    return sheet ? *sheet : Surface();
}

// Stairs across a field: a chain of width - 1, as a code for a field of that size.
std::string Stairs(int32_t width, int32_t height) {
    CodeGrid grid(width, height + 2);
    const int32_t bottom = height + 1;
    const auto colour = [](int32_t i) { return static_cast<uint8_t>(4 + i % 4); };
    const auto put = [&](int32_t x, int32_t y, uint8_t kind) {
        grid.Cells[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = kind;
    };
    for (int32_t y = bottom - 2; y <= bottom; ++y) put(0, y, colour(0));
    for (int32_t i = 1; i + 1 < width; ++i) {
        for (int32_t y = bottom - 3; y < bottom; ++y) put(i, y, colour(i));
        put(i, bottom, colour(i - 1));
    }
    put(width - 1, bottom, colour(width - 2));
    std::string code;
    EncodeFieldCode(grid, code);
    return "[" + code + "]";
}

Settings FieldSettings(int32_t width, int32_t height) {
    Settings settings;
    settings.KeyNames.Build();
    settings.FieldWidth = width;
    settings.FieldHeight = height;
    return settings;
}

void RenderPng(benchmark::State& state) {
    const auto scale = static_cast<int32_t>(state.range(0));
    AnimateGame game(FieldSettings(64, 64), DefaultSheet(), Stairs(64, 64));
    game.Paste();
    const Surface& picture = game.Picture();
    uint64_t bytes = 0;
    for (auto _ : state) {
        CountingSink sink;
        if (!EncodePng(picture, scale, sink)) state.SkipWithError("not encoded");
        bytes = sink.Bytes;
    }
    state.counters["kb"] = static_cast<double>(bytes) / 1024;
    state.counters["mpixels"] = static_cast<double>(picture.Pixels.size()) * scale * scale / 1e6;
}

void AnimateGif(benchmark::State& state) {
    const auto scale = static_cast<int32_t>(state.range(0));
    AnimateGame game(FieldSettings(16, 12), DefaultSheet(), Stairs(16, 12));
    const std::optional<FrameRecorder> recording = RecordChain(game, ChainPictures{false, false, {100, 50}});
    if (!recording) {
        state.SkipWithError("did not settle");
        return;
    }
    uint64_t bytes = 0;
    for (auto _ : state) {
        CountingSink sink;
        std::string error;
        if (!EncodeGif(*recording, scale, sink, error)) state.SkipWithError(error.c_str());
        bytes = sink.Bytes;
    }
    state.counters["kb"] = static_cast<double>(bytes) / 1024;
}

}  // namespace

BENCHMARK(RenderPng)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(AnimateGif)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
