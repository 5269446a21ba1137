// One whole frame of the running program, short of presenting it: the game's update (panel,
// edit cursor, the current step, the drawing of field, pair, next box, counters, panel and
// edit grid) through Screen::BeginFrame, which first lays the background. The game is the
// real one, created as the shell creates it, over a busy position, with the mouse on a field
// cell.
//
// Each figure is also reported as "memcpys": the best frame time divided by the best time of
// one memcpy of the same back buffer, measured in the same run, so that it holds on any
// machine ("memcpys_mean" likewise with the mean frame time). Goals: at most 4 at the default
// settings, at most 6 at the largest configuration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/Settings.h"
#include "field/Cell.h"
#include "field/Field.h"
#include "platform/Platform.h"
#include "sequence/GameContext.h"
#include "sequence/Steps.h"
#include "shell/InputState.h"
#include "shell/Screen.h"
#include "shell/Surface.h"
#include "study/StudyKeys.h"
#include "study/StudyRoom.h"

namespace {

struct Configuration {
    int32_t FieldWidth, FieldHeight, CellSize, Scale, BufferWidth, BufferHeight;
};

// The defaults: 6 x 12 cells of 16 pixels, zoom 2, a 320 x 240 buffer. The largest: 64 x 64
// cells of 128 pixels at zoom 1, whose buffer a 1920 x 1080 desktop cuts to its own size.
constexpr Configuration Default{6, 12, 16, 2, 320, 240};
constexpr Configuration Largest{64, 64, 128, 1, 1920, 1080};

class NoClipboard : public Platform::Clipboard {
  public:
    bool PutText(const std::string&) override { return false; }
    bool GetText(std::string&) override { return false; }
};

class NoKeys : public Platform::KeySource {
  public:
    bool IsDown(int key) const override { return key == Held; }
    int Held = 0;  // the one key down, 0 for none
    bool CursorPosition(int32_t& x, int32_t& y) const override {
        x = X;
        y = Y;
        return true;
    }
    int32_t X = 0;
    int32_t Y = 0;
};

// A full sheet of 7 x 22 cells: a colour per cell, every seventh pixel transparent.
Surface MakeSheet(int32_t cell) {
    Surface sheet(7 * cell, 22 * cell);
    for (int32_t y = 0; y < sheet.Height; ++y)
        for (int32_t x = 0; x < sheet.Width; ++x)
            sheet.At(x, y) = (x + 2 * y) % 7 == 3 ? TransparentColour
                                                  : Rgb(static_cast<uint32_t>(0x10 + 0x20 * (x / cell)),
                                                        static_cast<uint32_t>(11 * (y / cell)),
                                                        static_cast<uint32_t>(x & 0xFF));
    return sheet;
}

// The shell's objects, made in the shell's order.
struct Program {
    explicit Program(const Configuration& c, GameAdditions* additions = nullptr)
        : BackBuffer(c.BufferWidth, c.BufferHeight),
          Sheet(MakeSheet(c.CellSize)),
          Background(c.BufferWidth, c.BufferHeight),
          Input(c.Scale) {
        Config.KeyNames.Build();
        Config.FieldWidth = c.FieldWidth;
        Config.FieldHeight = c.FieldHeight;
        Config.CellWidth = Config.CellHeight = c.CellSize;
        Config.Scale = c.Scale;
        Config.ScreenWidth = c.BufferWidth;
        Config.ScreenHeight = c.BufferHeight;
        BuildTransparencyMask(Sheet, Mask);
        Display = std::make_unique<Screen>(c.CellSize, c.CellSize, c.BufferWidth, c.BufferHeight, c.Scale,
                                           BackBuffer, Sheet, Mask, Background);
        CreateGameSequence(Game, GameServices{Config, Input, *Display, Clipboard, additions}, 12345);

        // The lower two thirds of the field full of linked colours and some garbage.
        Field& field = *static_cast<Sequence::Game1P&>(*Game).Context().GameField;
        uint32_t random = 7;
        for (int32_t x = 0; x < c.FieldWidth; ++x)
            for (int32_t y = c.FieldHeight / 3; y < c.FieldHeight; ++y) {
                random = random * 1103515245u + 12345u;
                const uint32_t r = (random >> 16) % 9;
                field.CellAt(x, y).Kind =
                    r == 8 ? CellKind::Garbage : CellKind::FirstColour + static_cast<int32_t>(r % 4);
            }
        field.RefreshLinks();
        // The mouse over the field's third column, in window pixels.
        Keys.X = (3 * c.CellSize + c.CellSize / 2) * c.Scale;
        Keys.Y = (c.FieldHeight / 2 * c.CellSize) * c.Scale;
    }
    ~Program() { DestroyGameSequence(Game); }

    void Frame() {
        Input.Sample(true, Config, Keys);
        Display->BeginFrame(true, Game.get());
    }

    Settings Config;
    Surface BackBuffer, Sheet, Mask, Background;
    std::unique_ptr<Screen> Display;
    InputState Input;
    NoKeys Keys;
    NoClipboard Clipboard;
    GameSequenceHandle Game;
};

// Seconds for one memcpy of the back buffer: the best of many, after a warm-up.
double MemcpySeconds(const Surface& buffer) {
    std::vector<uint32_t> to(buffer.Pixels.size());
    double best = 1e9;
    for (int round = 0; round < 300; ++round) {
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(to.data(), buffer.Pixels.data(), to.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        const auto end = std::chrono::steady_clock::now();
        if (round >= 20) best = std::min(best, std::chrono::duration<double>(end - start).count());
    }
    return best;
}

void WholeFrame(benchmark::State& state, const Configuration& c) {
    Program program(c);
    for (int warm = 0; warm < 10; ++warm) program.Frame();
    double best = 1e9;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        program.Frame();
        benchmark::DoNotOptimize(program.BackBuffer.Pixels.data());
        benchmark::ClobberMemory();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, seconds);
        total += seconds;
    }
    const double memcpy = MemcpySeconds(program.BackBuffer);
    state.counters["memcpys"] = best / memcpy;
    state.counters["memcpys_mean"] = total / static_cast<double>(state.iterations()) / memcpy;
    state.counters["best_us"] = best * 1e6;
    state.counters["memcpy_us"] = memcpy * 1e6;
}

// Frames of play at the default settings with the study additions installed, the hint off
// or on: Down held, so that a pair is dealt every few frames and each asks the hint's worker
// for a search; after a game over, RESET and the Start key begin the next game. The hint
// must cost the frame nothing but handing over the position and drawing the outline: the
// figures of the two runs are compared side by side. Frames here come far faster than 60 a
// second, so the worker searches flat out beside them and its answers mostly come after
// their pair has gone (hinted_frames counts the frames that drew one).
void PlayingFrame(benchmark::State& state, bool hint) {
    StudyRoom study([] { return std::string("bench"); });
    Program program(Default, &study);
    int frame = 0;
    const auto next = [&] {
        GameContext& context = static_cast<Sequence::Game1P&>(*program.Game).Context();
        const bool waiting = dynamic_cast<const Game::Sequence::Waiting*>(context.CurrentStep.get()) != nullptr;
        // In Waiting: RESET, a frame up, the Start key, a frame up; in play Down held.
        if (waiting) {
            static constexpr int Script[4] = {0x52, 0, 0x53, 0};
            program.Keys.Held = Script[frame++ % 4];
        } else {
            program.Keys.Held = 0x28;
        }
        program.Frame();
    };
    if (hint) {
        program.Keys.Held = StudyKey::FirstCode + StudyKey::Hint;
        program.Frame();
    }
    for (int warm = 0; warm < 10; ++warm) next();
    double best = 1e9;
    double total = 0;
    double worst = 0;
    int64_t hinted = 0;  // frames that drew an outline: the hint was really searched
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        next();
        hinted += study.Hint ? 1 : 0;
        benchmark::DoNotOptimize(program.BackBuffer.Pixels.data());
        benchmark::ClobberMemory();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, seconds);
        worst = std::max(worst, seconds);
        total += seconds;
    }
    const double memcpy = MemcpySeconds(program.BackBuffer);
    state.counters["memcpys"] = best / memcpy;
    state.counters["memcpys_mean"] = total / static_cast<double>(state.iterations()) / memcpy;
    state.counters["best_us"] = best * 1e6;
    state.counters["worst_us"] = worst * 1e6;
    state.counters["hinted_frames"] = static_cast<double>(hinted) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK_CAPTURE(PlayingFrame, HintOff_Default, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PlayingFrame, HintOn_Default, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WholeFrame, Default_6x12_16px_320x240, Default)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WholeFrame, Largest_64x64_128px_1920x1080, Largest)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
