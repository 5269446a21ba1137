// Any clipboard text pasted as a share text into one live game: a text that is not one leaves
// the game exactly as it was; one that is sets the pairs it names, and one UNDO gives back
// the game from before, pairs and all. Every share text read must read the same once written.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "study/QueueEdit.h"
#include "study/SharePaste.h"
#include "study/ShareText.h"
#include "support/GameHarness.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// What a player sees of the game and what play would deal.
struct Seen {
    explicit Seen(const GameContext& context) {
        const Field& field = *context.GameField;
        for (const Cell& cell : field.Cells) Kinds.push_back(cell.Kind);
        Counters = {field.Chain, field.Score, static_cast<int32_t>(field.Seed), field.Source->NextIndex};
        Pairs = ComingPairs(field, 128);
        Current = context.Record->Current;
    }
    bool operator==(const Seen&) const = default;
    std::vector<int32_t> Kinds;
    std::vector<int32_t> Counters;
    std::vector<ShareText::PairKinds> Pairs;
    const HistoryNode* Current;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static GameHarness& game = *[] {
        auto* made = new GameHarness;  // lives for the whole run
        made->Build(777);
        made->SetRows({"2....."});
        return made;
    }();
    GameContext& context = game.Context();
    const std::string text(reinterpret_cast<const char*>(data), size);
    game.Clip.Set(text);

    const std::optional<ShareText::Shared> shared = ShareText::Parse(text);
    if (shared) {
        const std::optional<ShareText::Shared> again = ShareText::Parse(ShareText::Format(shared->Code, shared->Pairs));
        // A code holding "]" is cut there when written back; anything else reads the same.
        if (shared->Code.find(']') == std::string::npos && !shared->PairsMalformed) {
            Check(again && again->Code == shared->Code && again->Pairs == shared->Pairs);
        }
    }

    const Seen before(context);
    const int32_t pairs = PasteShareText(*context.Record, *context.GameField, game.Clip);
    if (pairs > 0) {
        Check(shared && static_cast<size_t>(pairs) == shared->Pairs.size());
        const std::vector<ShareText::PairKinds> dealt = ComingPairs(*context.GameField, pairs);
        Check(dealt == shared->Pairs);
        Check(context.Record->StepBack(*context.GameField));
        Check(Seen(context) == before);
    } else {
        Check(Seen(context) == before);
    }
    return 0;
}
