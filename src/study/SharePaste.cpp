#include "study/SharePaste.h"

#include <array>

#include "field/Field.h"
#include "platform/Platform.h"
#include "study/QueueEdit.h"
#include "study/ShareText.h"
#include "tools/FieldCode.h"
#include "tools/History.h"

namespace {

// The colour order of a paste, as the code's own colours give it, with the pairs' colours
// counted as present: the colours present take the first slots in ascending order, by the
// same swaps. Without pairs of other colours it is the order of the code alone.
ColourOrder OrderWithPairs(const CodeGrid& grid, const std::vector<ShareText::PairKinds>& pairs, int32_t& used) {
    std::array<bool, 5> present{};
    const auto mark = [&present](int32_t kind) {
        if (kind >= CellKind::FirstColour && kind <= CellKind::LastColour)
            present[static_cast<size_t>(kind - CellKind::FirstColour)] = true;
    };
    for (const int32_t kind : grid.Cells) mark(kind);
    for (const ShareText::PairKinds& pair : pairs) {
        mark(pair.Pivot);
        mark(pair.Other);
    }
    used = 0;
    for (const bool p : present) used += p ? 1 : 0;
    ColourOrder order{0, 1, 2, 3, 4};
    for (size_t s = 0; s < 5; ++s) {
        if (present[s]) continue;
        for (size_t t = s + 1; t < 5; ++t) {
            if (!present[t]) continue;
            std::swap(order[s], order[t]);
            present[s] = true;
            present[t] = false;
            break;
        }
    }
    return order;
}

}  // namespace

std::string ShareTextOfField(const Field& field, int32_t pairCount) {
    std::string code;
    EncodeFieldCode(GridOfField(field), code);
    return ShareText::Format(code, ComingPairs(field, pairCount));
}

int32_t PasteShareText(History& history, Field& field, Platform::Clipboard& clipboard) {
    std::string text;
    if (!clipboard.GetText(text)) return 0;
    const std::optional<ShareText::Shared> shared = ShareText::Parse(text);
    if (!shared || shared->TextForm != ShareText::Form::Bracketed || shared->Pairs.empty()) return 0;
    CodeGrid grid(field.Width, field.Height + 2);
    if (!DecodeFieldCode(grid, shared->Code)) return 0;
    int32_t used = 0;
    grid.Order = OrderWithPairs(grid, shared->Pairs, used);
    // Pairs the source could not deal leave the code to paste alone.
    if (used > field.ColourCount) return 0;
    LoadCodeGrid(grid, history, field);
    SetComingPairs(field, history, shared->Pairs);
    return static_cast<int32_t>(shared->Pairs.size());
}
