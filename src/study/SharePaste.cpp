#include "study/SharePaste.h"

#include <array>
#include <optional>

#include "field/Field.h"
#include "platform/Platform.h"
#include "study/QueueEdit.h"
#include "study/ShareText.h"
#include "tools/FieldCode.h"
#include "tools/History.h"

namespace {

// The colour order of a paste with pairs. As the code alone orders them, the colours
// present take the first slots in ascending order, by the same swaps; the pairs' colours
// count as present. Where the source deals fewer colours than that, the pairs' colours come
// first and the code's own fill what is left, in ascending order. None when the pairs alone
// hold more colours than the source deals.
std::optional<ColourOrder> OrderWithPairs(const CodeGrid& grid, const std::vector<ShareText::PairKinds>& pairs,
                                          int32_t colourCount) {
    std::array<bool, 5> inPairs{};
    std::array<bool, 5> inCode{};
    const auto mark = [](std::array<bool, 5>& present, int32_t kind) {
        if (kind >= CellKind::FirstColour && kind <= CellKind::LastColour)
            present[static_cast<size_t>(kind - CellKind::FirstColour)] = true;
    };
    for (const ShareText::PairKinds& pair : pairs) {
        mark(inPairs, pair.Pivot);
        mark(inPairs, pair.Other);
    }
    for (const int32_t kind : grid.Cells) mark(inCode, kind);
    std::array<bool, 5> present = inPairs;
    int32_t used = 0;
    for (const bool p : present) used += p ? 1 : 0;
    if (used > colourCount) return std::nullopt;
    for (size_t c = 0; c < 5 && used < colourCount; ++c) {
        if (inCode[c] && !present[c]) {
            present[c] = true;
            ++used;
        }
    }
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
    const std::optional<ColourOrder> order = OrderWithPairs(grid, shared->Pairs, field.ColourCount);
    // Pairs the source could not deal leave the code to paste alone.
    if (!order) return 0;
    grid.Order = *order;
    LoadCodeGrid(grid, history, field);
    SetComingPairs(field, history, shared->Pairs);
    return static_cast<int32_t>(shared->Pairs.size());
}
