/*
 * Finds which piece of a drawn coming pair lies under a pixel, and changes coming pairs by
 * rewriting the source's draws. A draw holds a colour slot, not a kind, so a kind passes through
 * SlotOfKind before it is stored. Both editing functions write through RecordDraw, which notes the
 * old and new slot in the current history node. EditQueuePiece opens that node itself, while
 * SetComingPairs relies on its caller having done so.
 */
#include "study/QueueEdit.h"

#include <algorithm>

#include "field/Field.h"
#include "field/PairSource.h"
#include "tools/History.h"

namespace {

struct PixelBox {
    int32_t X0, Y0, X1, Y1;  // [X0, X1) x [Y0, Y1)
    // The right and bottom edges are left out, so a pixel on the border between two pieces belongs
    // to one of them only.
    bool Holds(int32_t x, int32_t y) const { return x >= X0 && x < X1 && y >= Y0 && y < Y1; }
};

// Where a queued pair centred at (cx, cy) puts its pieces: upright, the other piece one cell
// above the pivot, both moved by the pair's own offsets, as the queue is drawn.
void PiecesOf(const Pair& pair, int32_t cx, int32_t cy, int32_t cw, int32_t ch, PixelBox& pivot,
              PixelBox& other) {
    // The pair's offsets count half cells: with cw 16, an XOffset of 1 moves both pieces 8 pixels
    // right.
    const int32_t px = cx - cw / 2 + (pair.XOffset * cw) / 2;
    const int32_t py = cy - ch / 2 + (pair.YOffset * ch) / 2;
    pivot = {px, py, px + cw, py + ch};
    other = {px, py - ch, px + cw, py};
}

// One place of a colour slot's draw for the piece of a queue slot.
int32_t DrawIndexOf(const PairSource& source, const QueuePiece& piece) {
    // Each pair takes two neighbouring draws, the pivot first: pair 3 has its pivot at 6 and its
    // other piece at 7.
    return 2 * source.PairIndexOfSlot(piece.Slot) + (piece.Pivot ? 0 : 1);
}

// The colour slot that deals kind, or -1.
int32_t SlotOfKind(const PairSource& source, int32_t kind) {
    for (int32_t i = 0; i < source.ColourCount; ++i) {
        if (source.ColourMap[static_cast<size_t>(i)] == kind) return i;
    }
    return -1;
}

void RecordDraw(PairSource& source, HistoryNode& node, int32_t index, uint8_t slot) {
    const uint8_t before = source.Draws[static_cast<size_t>(index)];
    // An unchanged draw leaves no entry in the node.
    if (before == slot) return;
    node.DrawEdits.push_back({static_cast<int16_t>(index), before, slot});
    source.SetDraw(index, slot);
}

}  // namespace

std::optional<QueuePiece> QueuePieceAt(const Field& field, bool nextShown, int32_t cw, int32_t ch, int32_t x,
                                       int32_t y) {
    const PairSource& source = *field.Source;
    const int32_t w = field.Width;
    const auto test = [&](int32_t slot, int32_t cx, int32_t cy, int32_t rightEdge) -> std::optional<QueuePiece> {
        const Pair* pair = source.Queue[static_cast<size_t>(slot)].get();
        // For a field 6 wide and cw 16, the second pair without offsets covers x 144 to 159 while
        // its right edge is 152, so only its left half answers.
        if (pair == nullptr || x >= rightEdge) return std::nullopt;
        PixelBox pivot{};
        PixelBox other{};
        PiecesOf(*pair, cx, cy, cw, ch, pivot, other);
        if (pivot.Holds(x, y)) return QueuePiece{slot, true};
        if (other.Holds(x, y)) return QueuePiece{slot, false};
        return std::nullopt;
    };
    const int32_t none = INT32_MAX;
    if (auto piece = test(0, (w + 3) * cw - cw / 2, 5 * ch, none)) return piece;
    // The panel's frame stands over the right half of the second pair, from 1.5 cells right
    // of the panel's origin.
    if (auto piece = test(1, (w + 4) * cw - cw / 2, 7 * ch, (w + 2) * cw + cw + cw / 2)) return piece;
    if (!nextShown) return std::nullopt;
    const int32_t column = w + 2;
    const int32_t row = 2;
    for (int32_t i = 0; i < 6; ++i) {
        // k counts half cells, so the far pairs stand 1.5 cells apart. For i = 1, k is 9: four
        // whole cells and one half.
        const int32_t k = 6 + 3 * i;
        if (auto piece = test(2 + i, (column + k / 2) * cw + (k % 2) * (cw / 2), (row + 5) * ch + ch / 2, none))
            return piece;
    }
    return std::nullopt;
}

bool EditQueuePiece(Field& field, History& history, const QueuePiece& piece, int32_t step) {
    PairSource& source = *field.Source;
    const Pair* pair = source.Queue[static_cast<size_t>(piece.Slot)].get();
    if (pair == nullptr || source.ColourCount < 2) return false;
    std::vector<int32_t> kinds(source.ColourMap.begin(), source.ColourMap.begin() + source.ColourCount);
    // A sorted copy makes the step follow the order of the kinds, whatever order the slots hold
    // them in.
    std::sort(kinds.begin(), kinds.end());
    const int32_t kind = piece.Pivot ? pair->Pivot : pair->Other;
    const auto at = std::find(kinds.begin(), kinds.end(), kind);
    const auto count = static_cast<int32_t>(kinds.size());
    // A kind that is not in play counts as position 0, so step 1 leads to the second colour.
    const int32_t position = at == kinds.end() ? 0 : static_cast<int32_t>(at - kinds.begin());
    // The remainder is taken twice because it can be negative in C++: position 0, step -1 and 4
    // colours give -1, then 3, the last colour.
    const int32_t next = kinds[static_cast<size_t>(((position + step) % count + count) % count)];

    // Opened only after the checks above, so a refused edit adds no undo step.
    history.OpenNode();
    HistoryNode& node = *history.Current;
    // A node used again may still have a redo branch, which this edit ends.
    if (node.Next) {
        History::FreeChain(*node.Next);
        node.Next.reset();
    }
    RecordDraw(source, node, DrawIndexOf(source, piece), static_cast<uint8_t>(SlotOfKind(source, next)));
    return true;
}

bool SetComingPairs(Field& field, History& history, const std::vector<ShareText::PairKinds>& pairs) {
    PairSource& source = *field.Source;
    // More pairs than one cycle would wrap round and overwrite the first ones written here.
    if (pairs.size() > static_cast<size_t>(PairSource::PairCount)) return false;
    // Every pair is checked before the first draw is written, so a refusal changes nothing and the
    // casts below never meet a -1.
    for (const ShareText::PairKinds& pair : pairs) {
        if (SlotOfKind(source, pair.Pivot) < 0 || SlotOfKind(source, pair.Other) < 0) return false;
    }
    HistoryNode& node = *history.Current;
    for (size_t i = 0; i < pairs.size(); ++i) {
        // Pair indices run in a cycle: after the last one, writing goes on at index 0.
        const int32_t index = (source.PairIndexOfSlot(0) + static_cast<int32_t>(i)) % PairSource::PairCount;
        RecordDraw(source, node, 2 * index, static_cast<uint8_t>(SlotOfKind(source, pairs[i].Pivot)));
        RecordDraw(source, node, 2 * index + 1, static_cast<uint8_t>(SlotOfKind(source, pairs[i].Other)));
    }
    return true;
}

std::vector<ShareText::PairKinds> ComingPairs(const Field& field, int32_t count) {
    const PairSource& source = *field.Source;
    std::vector<ShareText::PairKinds> pairs;
    for (int32_t i = 0; i < count; ++i) {
        // Made from the pair index rather than read from the queue, so count is not bound by the
        // number of queue slots.
        const std::unique_ptr<Pair> pair =
            source.MakePair((source.PairIndexOfSlot(0) + i) % PairSource::PairCount);
        pairs.push_back({pair->Pivot, pair->Other});
    }
    return pairs;
}
