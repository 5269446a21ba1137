// The beam search as a chain builder, on an empty 6 x 12 field with the pairs of 100 fixed
// seeds (four colours), reported as distributions:
// - on 3 to 5 pairs, the share of seeds where the beam's answer has the exhaustive search's
//   value (goal: 95 % on 5 pairs), by the longest chain alone and by chain and score;
// - on 16 and 32 pairs, the longest chain fired (goals: a mean of 6 and of 10), and the
//   seconds a sequence takes (goal: 2 s at most on this machine's cores).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>
#include <vector>

#include "board/Board.h"
#include "field/PairSource.h"
#include "search/BeamSearch.h"
#include "search/PlacementSearch.h"

namespace {

constexpr int32_t Seeds = 100;
constexpr int32_t BeamWidth = 100;

std::vector<PairKinds> PairsOf(uint32_t seed, int32_t count) {
    const PairSource source(4, seed, nullptr);
    std::vector<PairKinds> pairs;
    for (int32_t i = 0; i < count; ++i) {
        const std::unique_ptr<Pair> pair = source.MakePair(i % PairSource::PairCount);
        pairs.push_back({pair->Pivot, pair->Other});
    }
    return pairs;
}

int32_t Jobs() {
    return static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
}

// The longest chain and the score of a sequence, played from an empty field.
void Value(const std::vector<PairKinds>& pairs, const SearchResult& result, int32_t& chain, int64_t& score) {
    Board board(6, 12);
    chain = 0;
    score = 0;
    for (size_t i = 0; i < result.Moves.size(); ++i) {
        int32_t fired = 0;
        int64_t points = 0;
        PlaceAndResolve(board, result.Moves[i], pairs[i], fired, points);
        chain = std::max(chain, fired);
        score += points;
    }
}

void BM_BeamAgainstExhaustive(benchmark::State& state) {
    const auto count = static_cast<int32_t>(state.range(0));
    int32_t sameChain = 0;
    int32_t sameValue = 0;
    for (auto _ : state) {
        sameChain = sameValue = 0;
        for (int32_t seed = 1; seed <= Seeds; ++seed) {
            const std::vector<PairKinds> pairs = PairsOf(static_cast<uint32_t>(seed), count);
            PlacementSearch exact(Board(6, 12), pairs, SearchGoal{});
            BeamSearch beam(Board(6, 12), pairs, SearchGoal{}, BeamWidth);
            int32_t exactChain = 0, beamChain = 0;
            int64_t exactScore = 0, beamScore = 0;
            Value(pairs, exact.Run(Jobs()), exactChain, exactScore);
            Value(pairs, beam.Run(Jobs()), beamChain, beamScore);
            sameChain += beamChain == exactChain ? 1 : 0;
            sameValue += beamChain == exactChain && beamScore == exactScore ? 1 : 0;
        }
    }
    state.counters["same_chain_%"] = 100.0 * sameChain / Seeds;
    state.counters["same_chain_and_score_%"] = 100.0 * sameValue / Seeds;
}

void BM_BeamChains(benchmark::State& state) {
    const auto count = static_cast<int32_t>(state.range(0));
    std::vector<int32_t> chains;
    double slowest = 0;
    double seconds = 0;
    for (auto _ : state) {
        chains.clear();
        slowest = seconds = 0;
        for (int32_t seed = 1; seed <= Seeds; ++seed) {
            const std::vector<PairKinds> pairs = PairsOf(static_cast<uint32_t>(seed), count);
            const auto begin = std::chrono::steady_clock::now();
            BeamSearch beam(Board(6, 12), pairs, SearchGoal{}, BeamWidth);
            const SearchResult result = beam.Run(Jobs());
            const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            seconds += spent;
            slowest = std::max(slowest, spent);
            int32_t chain = 0;
            int64_t score = 0;
            Value(pairs, result, chain, score);
            chains.push_back(chain);
        }
    }
    std::sort(chains.begin(), chains.end());
    double sum = 0;
    std::map<int32_t, int32_t> histogram;
    for (int32_t chain : chains) {
        sum += chain;
        histogram[chain] += 1;
    }
    std::fprintf(stderr, "%d pairs, longest chain fired over %d seeds:", count, Seeds);
    for (const auto& [chain, seeds] : histogram) std::fprintf(stderr, " %d:%d", chain, seeds);
    std::fprintf(stderr, "\n");
    state.counters["mean_chain"] = sum / static_cast<double>(chains.size());
    state.counters["p10_chain"] = chains[chains.size() / 10];
    state.counters["median_chain"] = chains[chains.size() / 2];
    state.counters["p90_chain"] = chains[chains.size() * 9 / 10];
    state.counters["mean_s"] = seconds / Seeds;
    state.counters["slowest_s"] = slowest;
}

}  // namespace

BENCHMARK(BM_BeamAgainstExhaustive)->ArgName("pairs")->Arg(3)->Arg(4)->Arg(5)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_BeamChains)->ArgName("pairs")->Arg(16)->Arg(32)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
