// morv-cli resolve --summary over a file of 100,000 random 6 x 12 positions, against the
// bare resolution of the same positions: reading, decoding, encoding and printing must not
// dominate.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/ChainReport.h"
#include "cli/CliCommands.h"
#include "field/Field.h"
#include "tools/FieldCode.h"
#include "tools/FieldStep.h"
#include "tools/History.h"

namespace {

constexpr int PositionCount = 100000;

// Half of the positions stand on the floor, the other half have pieces hanging in the air,
// so both falls and chains are resolved.
std::vector<CodeGrid> RandomPositions() {
    std::mt19937 random(20261218);
    std::vector<CodeGrid> grids;
    grids.reserve(PositionCount);
    for (int n = 0; n < PositionCount; ++n) {
        CodeGrid grid(6, 14);
        const bool settled = n % 2 == 0;
        for (int32_t column = 0; column < 6; ++column) {
            const int height = static_cast<int>(random() % 13);
            for (int i = 0; i < height; ++i) {
                const int row = 13 - i;
                if (!settled && random() % 4 == 0) continue;  // a hole under what is above
                const uint32_t pick = random() % 20;
                grid.Cells[static_cast<size_t>(row * 6 + column)] =
                    pick == 0 ? 2 : 4 + static_cast<int32_t>(pick % 4);
            }
        }
        grids.push_back(std::move(grid));
    }
    return grids;
}

const std::vector<CodeGrid>& Positions() {
    static const std::vector<CodeGrid> grids = RandomPositions();
    return grids;
}

const std::string& PositionFile() {
    static const std::string path = [] {
        const std::string file = "/tmp/morv-cli-bench-positions.txt";
        std::ofstream out(file);
        std::string code;
        for (const CodeGrid& grid : Positions()) {
            EncodeFieldCode(grid, code);
            out << '[' << code << "]\n";
        }
        return file;
    }();
    return path;
}

// The resolution alone: the decoded positions loaded into a fresh field and stepped until
// nothing falls or erases.
void BareResolution(benchmark::State& state) {
    const std::vector<CodeGrid>& grids = Positions();
    for (auto _ : state) {
        int64_t total = 0;
        for (const CodeGrid& grid : grids) {
            Field field(6, 12, true, 1, 4, 4, 0);
            History history;
            LoadCodeGrid(grid, history, field);
            while (CanStepField(field)) StepField(field, history);
            total += field.Score;
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["ns_per_position"] =
        benchmark::Counter(static_cast<double>(PositionCount),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BareResolution)->Unit(benchmark::kMillisecond);

// What "morv-cli resolve --summary < file" does, output thrown away.
void ResolveSummaryFromFile(benchmark::State& state) {
    const std::string& file = PositionFile();
    const FieldOptions options;
    ResolveOptions resolve;
    resolve.Summary = true;
    for (auto _ : state) {
        std::ifstream in(file);
        std::ofstream out("/dev/null");
        benchmark::DoNotOptimize(RunResolve(options, resolve, {}, in, out, std::cerr));
    }
    state.counters["ns_per_position"] =
        benchmark::Counter(static_cast<double>(PositionCount),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(ResolveSummaryFromFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
