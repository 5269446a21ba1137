// The cost of recording the largest steps: a reset of a full 64 x 64 field (4224 cells
// logged into one node) and a paste-like step that writes every cell twice. Both must stay
// well under a millisecond, that is linear in the cells written.
//
// And what the chain holds: a long mixed session and a run of full pastes, measured with a
// counting allocator. Every operator new of this program adds the bytes it was asked for
// to a live count and every delete takes them off again, so the figures are exact and the
// same on every run; malloc's own headers and rounding are not in them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>

#include "field/Field.h"
#include "tools/EditCursor.h"
#include "tools/FieldCode.h"
#include "tools/FieldStep.h"
#include "tools/History.h"

namespace {

std::atomic<int64_t> LiveBytes{0};
std::atomic<int64_t> LiveBlocks{0};  // each costs malloc a header and rounding besides

// Each block starts with a header that keeps its size; 16 bytes keep the alignment that
// operator new promises.
constexpr size_t HeaderBytes = 16;

void* CountedNew(size_t size) {
    void* block = std::malloc(size + HeaderBytes);
    if (block == nullptr) throw std::bad_alloc();
    *static_cast<size_t*>(block) = size;
    LiveBytes.fetch_add(static_cast<int64_t>(size), std::memory_order_relaxed);
    LiveBlocks.fetch_add(1, std::memory_order_relaxed);
    return static_cast<char*>(block) + HeaderBytes;
}

void CountedDelete(void* pointer) noexcept {
    if (pointer == nullptr) return;
    void* block = static_cast<char*>(pointer) - HeaderBytes;
    LiveBytes.fetch_sub(static_cast<int64_t>(*static_cast<size_t*>(block)), std::memory_order_relaxed);
    LiveBlocks.fetch_sub(1, std::memory_order_relaxed);
    std::free(block);
}

}  // namespace

void* operator new(size_t size) {
    return CountedNew(size);
}
void* operator new[](size_t size) {
    return CountedNew(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedNew(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedNew(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* pointer) noexcept {
    CountedDelete(pointer);
}
void operator delete[](void* pointer) noexcept {
    CountedDelete(pointer);
}
void operator delete(void* pointer, size_t) noexcept {
    CountedDelete(pointer);
}
void operator delete[](void* pointer, size_t) noexcept {
    CountedDelete(pointer);
}

namespace {

constexpr int32_t Side = 64;

void Fill(Field& field) {
    for (int32_t x = 0; x < field.Width; ++x) {
        for (int32_t y = -2; y < field.Height; ++y) field.CellAt(x, y).Kind = 4 + (x + y + 2) % 5;
    }
}

void ResetOfAFullField(benchmark::State& state) {
    Field field(Side, Side, false, 1, 4, 5, 1);
    History history;
    Fill(field);
    for (auto _ : state) {
        ResetField(field, history, nullptr);
        state.PauseTiming();
        history.StepBack(field);  // refills the field; the next reset drops this node
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Side * (Side + 2));
}
BENCHMARK(ResetOfAFullField)->Unit(benchmark::kMicrosecond);

void UndoAndRedoOfAFullReset(benchmark::State& state) {
    Field field(Side, Side, false, 1, 4, 5, 1);
    History history;
    Fill(field);
    ResetField(field, history, nullptr);
    for (auto _ : state) {
        history.StepBack(field);
        history.StepForward(field);
    }
}
BENCHMARK(UndoAndRedoOfAFullReset)->Unit(benchmark::kMicrosecond);

void EveryCellWrittenTwiceInOneStep(benchmark::State& state) {
    Field field(Side, Side, false, 1, 4, 5, 1);
    History history;
    for (auto _ : state) {
        history.OpenNode();
        for (int32_t pass = 0; pass < 2; ++pass) {
            for (int32_t x = 0; x < Side; ++x) {
                for (int32_t y = -2; y < Side; ++y) WriteCell(field, x, y, 4 + (x + y + pass) % 5, &history);
            }
        }
        state.PauseTiming();
        history.StepBack(field);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 2 * Side * (Side + 2));
}
BENCHMARK(EveryCellWrittenTwiceInOneStep)->Unit(benchmark::kMicrosecond);

// A user at work on one field, driven through the same tools as the panel's buttons and
// the mouse: STEP, strokes, PASTE, RESET, UNDO and REDO, chosen at random from a fixed seed.
class Session {
  public:
    Session(int32_t width, int32_t height, uint32_t seed)
        : TheField(width, height, false, 1, 4, 4, seed), Random(seed) {}

    void Operate() {
        const int32_t roll = Roll(100);
        if (roll < 30) {
            // STEP is enabled only when it would change something.
            if (CanStepField(TheField)) {
                StepField(TheField, Record);
            } else {
                Stroke();
            }
        } else if (roll < 60) {
            Stroke();
        } else if (roll < 72) {
            Paste();
        } else if (roll < 76) {
            ResetField(TheField, Record, nullptr);
            ZeroChainAndScore();
        } else if (roll < 88) {
            for (int32_t n = 1 + Roll(3); n > 0 && Record.StepBack(TheField); --n) {
            }
        } else {
            for (int32_t n = 1 + Roll(3); n > 0 && Record.StepForward(TheField); --n) {
            }
        }
    }

    // Nodes in the chain, the root included.
    int64_t Nodes() const {
        int64_t nodes = 0;
        for (const HistoryNode* node = Record.Root.get(); node != nullptr; node = node->Next.get()) ++nodes;
        return nodes;
    }

    int64_t ChangeBytes() const {
        int64_t bytes = 0;
        for (const HistoryNode* node = Record.Root.get(); node != nullptr; node = node->Next.get()) {
            bytes += static_cast<int64_t>(node->Changes.size() * sizeof(CellChange));
        }
        return bytes;
    }

    // Full pastes of random positions: each column filled from the floor to a random
    // height, mostly with colours, now and then garbage.
    void Paste() {
        CodeGrid grid(TheField.Width, TheField.Height + 2);
        for (int32_t x = 0; x < grid.Width; ++x) {
            for (int32_t top = grid.Rows - Roll(grid.Rows + 1); top < grid.Rows; ++top) {
                grid.Cells[static_cast<size_t>(top * grid.Width + x)] =
                    Roll(10) == 0 ? CellKind::Garbage : CellKind::FirstColour + Roll(TheField.ColourCount);
            }
        }
        std::shuffle(grid.Order.begin(), grid.Order.end(), Random);
        LoadCodeGrid(grid, Record, TheField);
    }

  private:
    int32_t Roll(int32_t n) { return static_cast<int32_t>(Random() % static_cast<uint32_t>(n)); }

    // One mouse stroke of a few clicks, painting or erasing, in insert mode now and then.
    void Stroke() {
        const bool insert = Roll(3) == 0;
        const bool left = Roll(4) != 0;
        const int32_t kind =
            Roll(6) == 0 ? CellKind::Garbage : CellKind::FirstColour + Roll(TheField.ColourCount);
        for (int32_t click = 1 + Roll(6); click > 0; --click) {
            EditColumn(TheField, Roll(TheField.Width), Roll(TheField.Height + 2) - 2, click == 1, kind,
                       insert, left, Record);
        }
        ZeroChainAndScore();
    }

    void ZeroChainAndScore() {
        Record.Current->ChainDelta -= TheField.Chain;
        TheField.Chain = 0;
        Record.Current->ScoreDelta -= TheField.Score;
        TheField.Score = 0;
    }

    Field TheField;
    History Record;
    std::mt19937 Random;
};

constexpr int32_t SessionOperations = 1000000;

// A million operations. BytesPerNode is everything the chain holds (nodes, changes, colour
// orders, lookup tables, spare capacity) over the nodes in it; ChangeBytesPerNode only its
// CellChange entries; Ratio the one over the other; BlocksPerNode the allocations behind
// BytesPerNode. On the usual 6 x 12 field a node holds a few dozen bytes of changes, so the
// node record itself weighs much; on 14 x 22 it holds a few hundred.
void MixedSessionMemory(benchmark::State& state) {
    for (auto _ : state) {
        // The field and the root node come before the count starts: the field keeps its
        // size, and one node in a chain of many is lost in the rounding.
        Session session(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)), 20240611);
        const int64_t startBytes = LiveBytes.load();
        const int64_t startBlocks = LiveBlocks.load();
        for (int32_t i = 0; i < SessionOperations; ++i) session.Operate();
        const auto held = static_cast<double>(LiveBytes.load() - startBytes);
        const auto nodes = static_cast<double>(session.Nodes());
        const auto changes = static_cast<double>(session.ChangeBytes());
        state.counters["Nodes"] = nodes;
        state.counters["BytesPerNode"] = held / nodes;
        state.counters["ChangeBytesPerNode"] = changes / nodes;
        state.counters["Ratio"] = held / changes;
        state.counters["BlocksPerNode"] = static_cast<double>(LiveBlocks.load() - startBlocks) / nodes;
    }
}
BENCHMARK(MixedSessionMemory)->Args({6, 12})->Args({14, 22})->Iterations(1)->Unit(benchmark::kMillisecond);

// 1,000 pastes into a 64 x 64 field: GrowthBytes is how much more the program holds after
// them, GrowthPerPaste the same per paste, ChangeBytesPerPaste what its CellChange entries
// take.
void FullPastesMemory(benchmark::State& state) {
    constexpr int32_t Pastes = 1000;
    for (auto _ : state) {
        Session session(Side, Side, 7);
        const int64_t start = LiveBytes.load();
        for (int32_t i = 0; i < Pastes; ++i) session.Paste();
        const auto growth = static_cast<double>(LiveBytes.load() - start);
        state.counters["GrowthBytes"] = growth;
        state.counters["GrowthPerPaste"] = growth / Pastes;
        state.counters["ChangeBytesPerPaste"] = static_cast<double>(session.ChangeBytes()) / Pastes;
    }
}
BENCHMARK(FullPastesMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
