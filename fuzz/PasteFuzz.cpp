// Any clipboard text is pasted into one live game. A paste that fails must leave the game
// exactly as it was; one that succeeds must be undone by one UNDO. Along the way every
// accepted code must survive being encoded and decoded again.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "config/Settings.h"
#include "field/Field.h"
#include "field/PairSource.h"
#include "sequence/GameContext.h"
#include "shell/InputState.h"
#include "shell/Screen.h"
#include "shell/Surface.h"
#include "support/Fakes.h"
#include "tools/FieldCode.h"
#include "tools/History.h"

namespace {

// The game and everything it reads, built once for the whole run.
struct World {
    World()
        : BackBuffer(Config.ScreenWidth, Config.ScreenHeight),
          Sheet(6 * 16, 8 * 16),
          Background(Config.ScreenWidth, Config.ScreenHeight),
          Input(Config.Scale) {
        BuildTransparencyMask(Sheet, Mask);
        Display = std::make_unique<Screen>(16, 16, Config.ScreenWidth, Config.ScreenHeight, Config.Scale,
                                           BackBuffer, Sheet, Mask, Background);
        Context = std::make_unique<GameContext>(GameServices{Config, Input, *Display, Clip}, 12345u);
        // A position with a chain and a score, so that a paste has something to replace.
        Field& field = *Context->GameField;
        WriteCell(field, 0, field.Height - 1, 4, nullptr);
        WriteCell(field, 1, field.Height - 1, 2, nullptr);
        WriteCell(field, 2, -2, 1, nullptr);
        field.Chain = 3;
        field.Score = 2400;
    }

    Settings Config;
    Surface BackBuffer;
    Surface Sheet;
    Surface Mask;
    Surface Background;
    InputState Input;
    MemoryClipboard Clip;
    std::unique_ptr<Screen> Display;
    std::unique_ptr<GameContext> Context;
};

struct Snapshot {
    explicit Snapshot(const GameContext& context) {
        const Field& field = *context.GameField;
        for (const Cell& cell : field.Cells) Kinds.push_back(cell.Kind);
        Chain = field.Chain;
        Score = field.Score;
        Seed = field.Seed;
        for (const std::unique_ptr<Pair>& pair : field.Source->Queue) {
            Queue.push_back(pair ? pair->Pivot : -1);
            Queue.push_back(pair ? pair->Other : -1);
        }
        NextIndex = field.Source->NextIndex;
        const History& history = *context.Record;
        Current = history.Current;
        for (const HistoryNode* node = history.Root.get(); node != nullptr; node = node->Next.get()) {
            ++TotalNodes;
            if (node == Current) AppliedNodes = TotalNodes;
        }
    }

    std::vector<int32_t> Kinds;
    int32_t Chain = 0;
    int32_t Score = 0;
    uint32_t Seed = 0;
    std::vector<int32_t> Queue;
    int32_t NextIndex = 0;
    const HistoryNode* Current = nullptr;
    int AppliedNodes = 0;  // root .. current
    int TotalNodes = 0;    // with the redo branch
};

// The game as far as a player sees it: position, counters, coming pairs, undo chain.
bool SameGame(const Snapshot& a, const Snapshot& b) {
    return a.Kinds == b.Kinds && a.Chain == b.Chain && a.Score == b.Score && a.Seed == b.Seed &&
           a.Queue == b.Queue && a.NextIndex == b.NextIndex && a.Current == b.Current &&
           a.AppliedNodes == b.AppliedNodes;
}

void Check(bool condition) {
    if (!condition) std::abort();
}

// Decodes the text into a grid of a size taken from the input and checks the round trip.
void CheckRoundTrip(const uint8_t* data, size_t size, const std::string& text) {
    if (size < 2) return;
    const int32_t width = 1 + data[0] % 64;
    const int32_t rows = 3 + data[1] % 64;
    CodeGrid grid(width, rows);
    if (!DecodeFieldCode(grid, text)) return;
    std::string code;
    Check(EncodeFieldCode(grid, code) == code.size());
    CodeGrid again(width, rows);
    Check(DecodeFieldCode(again, code));
    Check(again.Cells == grid.Cells);
    Check(again.Order == grid.Order);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    GameContext& context = *world.Context;
    const std::string text(reinterpret_cast<const char*>(data), size);
    world.Clip.Set(text);

    const Snapshot before(context);
    if (PasteFieldCode(*context.Record, *context.GameField, world.Clip)) {
        Check(context.Record->StepBack(*context.GameField));
        const Snapshot after(context);
        Check(SameGame(after, before));
        Check(context.Record->CanRedo());
    } else {
        const Snapshot after(context);
        Check(SameGame(after, before));
        Check(after.TotalNodes == before.TotalNodes);  // the redo branch is untouched too
    }

    if (const std::optional<std::string_view> code = CodeInClipboardText(text)) {
        CheckRoundTrip(data, size, std::string(*code));
    }
    return 0;
}
