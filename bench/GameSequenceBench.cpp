// Whole frames of the game sequence as the frame loop runs them: input sampling, the
// panel and cursor updates, the step, and the drawing. The undrawn variants run the same
// update with drawing off, as for a late frame, which leaves the cost of the logic alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "../tests/support/GameHarness.h"

namespace {

// A chain of two erasures set off by one fall: the longest-running work of the steps
// (fall and bounce animations, two 52-frame erase animations, history writes).
const std::vector<std::string> ChainOfTwo = {"2.....", "......", "2.....", "2.....", "12....", "111..."};

// The idle editor over a busy position: Waiting's dispatch finds nothing to do.
void BM_WaitingFrame(benchmark::State& state) {
    const bool drawn = state.range(0) != 0;
    GameHarness game;
    game.Build(0);
    game.SetRows({"x.....", "44....", "13.2o.", "1132oo", "22113x"});
    for (auto _ : state) game.Step(1, drawn);
}
BENCHMARK(BM_WaitingFrame)->ArgName("drawn")->Arg(1)->Arg(0);

// A pair under control over a busy position, kept in play by holding Up (which refills
// the lock delay): steering and the lock delay every frame, and the pair drawn.
void BM_MovingFrame(benchmark::State& state) {
    const bool drawn = state.range(0) != 0;
    GameHarness game;
    game.Build(0);
    game.SetRows({"x.....", "44....", "13.2o.", "1132oo", "22113x"});
    game.Tap(InputButton::Start);
    while (game.StepName() != "Moving") game.Step();
    game.Hold(InputButton::Up);
    for (auto _ : state) game.Step(1, drawn);
    if (game.StepName() != "Moving") state.SkipWithError("the pair left Moving");
}
BENCHMARK(BM_MovingFrame)->ArgName("drawn")->Arg(1)->Arg(0);

// AUTO on the chain above, from the click to the return to Waiting (about 200 frames).
void BM_AutoChain(benchmark::State& state) {
    const bool drawn = state.range(0) != 0;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<GameHarness>();
        game->Build(0);
        game->SetRows(ChainOfTwo);
        state.ResumeTiming();
        game->ClickPanel(PanelIndex::Auto);
        frames = 1;
        while (game->StepName() != "Waiting") {
            game->Step(1, drawn);
            ++frames;
        }
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_AutoChain)->ArgName("drawn")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
