// morv-cli resolve --summary over a file of 100,000 random 6 x 12 positions, against the
// bare resolution of the same positions on the Board that resolve uses (and on the Field):
// reading, decoding, encoding and printing must not dominate. Goal: ResolveSummaryFromFile/1
// within 1.5 times BareBoardResolution, by ns_per_position of the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "BoardLoop.h"
#include "RandomPositions.h"
#include "board/Board.h"
#include "cli/ChainReport.h"
#include "cli/CliCommands.h"
#include "field/Field.h"
#include "tools/FieldCode.h"
#include "tools/FieldStep.h"
#include "tools/History.h"

namespace {

constexpr int PositionCount = 100000;

const std::vector<CodeGrid>& Positions() {
    static const std::vector<CodeGrid> grids = RandomPositions(6, 12, PositionCount);
    return grids;
}

// The positions as a file of codes, in a folder of its own that goes when the run ends, so
// that no file of anyone else's is written over.
class PositionFolder {
public:
    PositionFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/morv-cli-bench-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        Folder = pattern;
        File = Folder + "/positions.txt";
        std::ofstream out(File);
        std::string code;
        for (const CodeGrid& grid : Positions()) {
            EncodeFieldCode(grid, code);
            out << '[' << code << "]\n";
        }
        if (!out.flush()) {
            std::perror(File.c_str());
            std::exit(1);
        }
    }
    ~PositionFolder() {
        std::remove(File.c_str());
        rmdir(Folder.c_str());
    }
    PositionFolder(const PositionFolder&) = delete;
    PositionFolder& operator=(const PositionFolder&) = delete;

    std::string Folder;
    std::string File;
};

const std::string& PositionFile() {
    static const PositionFolder folder;
    return folder.File;
}

void CountPositions(benchmark::State& state) {
    state.counters["ns_per_position"] =
        benchmark::Counter(static_cast<double>(PositionCount),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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
    CountPositions(state);
}
BENCHMARK(BareResolution)->Unit(benchmark::kMillisecond);

// The same positions on the compact Board: what resolve does for each position, without
// reading, decoding, encoding and printing.
void BareBoardResolution(benchmark::State& state) {
    const std::vector<CodeGrid>& grids = Positions();
    for (auto _ : state) benchmark::DoNotOptimize(ResolveAllOnBoard(grids));
    CountPositions(state);
}
BENCHMARK(BareBoardResolution)->Unit(benchmark::kMillisecond);

// The stages of resolve for one position, each adding one to the last, on the same codes:
// 0 reading the code into a Board, 1 and resolving it, 2 and writing the final code. What
// is above stage 2 in ResolveSummaryFromFile is reading lines and printing answers.
const std::vector<std::string>& PositionCodes() {
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> all;
        std::string code;
        for (const CodeGrid& grid : Positions()) {
            EncodeFieldCode(grid, code);
            all.push_back(code);
        }
        return all;
    }();
    return codes;
}

void ResolveStages(benchmark::State& state) {
    const std::vector<std::string>& codes = PositionCodes();
    const auto stage = state.range(0);
    std::string final;
    for (auto _ : state) {
        int64_t total = 0;
        for (const std::string& code : codes) {
            std::optional<Board> board = Board::FromCode(code, 6, 14, 4);
            if (stage >= 1) board->Resolve();
            total += board->Score();
            if (stage >= 2) total += static_cast<int64_t>(board->ToCode(final));
        }
        benchmark::DoNotOptimize(total);
    }
    CountPositions(state);
}
BENCHMARK(ResolveStages)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// What "morv-cli resolve --summary --jobs N < file" does, output thrown away. Argument: N.
// With one job it is what one core does, to set beside the bare loops.
void ResolveSummaryFromFile(benchmark::State& state) {
    const std::string& file = PositionFile();
    const FieldOptions options;
    ResolveOptions resolve;
    resolve.Summary = true;
    resolve.Jobs = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        std::ifstream in(file);
        std::ofstream out("/dev/null");
        benchmark::DoNotOptimize(RunResolve(options, resolve, {}, in, out, std::cerr));
    }
    CountPositions(state);
}
BENCHMARK(ResolveSummaryFromFile)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
