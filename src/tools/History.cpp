#include "tools/History.h"

#include <bit>
#include <utility>

#include "field/Field.h"
#include "field/PairSource.h"

namespace {

// A node searches its few changes in order; past this many it keeps ChangeIndex, so that
// a reset or paste of a 64 x 64 field (4224 cells) stays linear.
constexpr size_t IndexThreshold = 16;

// Where the search for a position starts in a ChangeIndex of 2^bits slots: a
// multiplicative hash, since the positions of a reset come column by column in sequence.
size_t FirstSlot(int8_t column, int8_t row, int bits) {
    const uint32_t key = static_cast<uint32_t>(static_cast<uint8_t>(column)) << 8 | static_cast<uint8_t>(row);
    return (key * 0x9E3779B1u) >> (32 - bits);
}

// The slot of ChangeIndex that holds the change for (column, row), or the free slot where
// it belongs.
uint32_t& SlotFor(HistoryNode& node, int8_t column, int8_t row) {
    const size_t mask = (size_t{1} << node.IndexBits) - 1;
    for (size_t slot = FirstSlot(column, row, node.IndexBits);; slot = (slot + 1) & mask) {
        uint32_t& entry = node.ChangeIndex[slot];
        if (entry == 0) return entry;
        const CellChange& logged = node.Changes[entry - 1];
        if (logged.Column == column && logged.Row == row) return entry;
    }
}

// An index of 2^bits slots over every change the node holds.
void BuildIndex(HistoryNode& node, int bits) {
    node.ChangeIndex = std::make_unique<uint32_t[]>(size_t{1} << bits);  // zeroed: every slot free
    node.IndexBits = static_cast<uint8_t>(bits);
    for (size_t i = 0; i < node.Changes.size(); ++i) {
        SlotFor(node, node.Changes[i].Column, node.Changes[i].Row) = static_cast<uint32_t>(i + 1);
    }
}

// Four slots per change, rounded up to a power of two: the table is rebuilt twice as large
// once the changes fill half its slots, so a node can at least double before that.
int IndexBitsFor(size_t changes) {
    return std::countr_zero(4 * std::bit_ceil(changes));
}

void DropIndex(HistoryNode& node) {
    node.ChangeIndex.reset();
    node.IndexBits = 0;
}

// The kind a change restores: a recorded byte outside the nine kinds restores as Empty.
int32_t RestoredKind(int8_t kind) {
    return kind >= CellKind::Empty && kind <= CellKind::LastColour ? kind : CellKind::Empty;
}

// Sets a cell's kind the way recorded writes and undo do: the animation state goes, the
// Bouncing flag stays.
void SetKind(Cell& cell, int32_t kind) {
    cell.Kind = kind;
    cell.FallOffset = 0;
    cell.Links = 0;
    cell.Erasing = false;
    cell.Frame = 0;
    cell.BounceCounter = 0;
}

// (a - b) mod 128 for a in 0..127 and b small and positive, always in 0..127.
int32_t QueueIndexBack(int32_t a, int32_t b) {
    return ((a - b) % PairSource::PairCount + PairSource::PairCount) % PairSource::PairCount;
}

ColourOrder OrderOf(const PairSource& source) {
    ColourOrder order{};
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<uint8_t>(source.ColourMap[i] - CellKind::FirstColour);
    }
    return order;
}

}  // namespace

HistoryNode::~HistoryNode() {
    // Unlink one node at a time: each node freed here has no Next any more, so its own
    // destructor does not nest however long the redo branch is.
    while (Next) Next = std::move(Next->Next);
}

History::History() : Root(std::make_unique<HistoryNode>()) {
    Current = Root.get();
}

History::~History() {
    Current = nullptr;
    if (Root) {
        FreeChain(*Root);
        Root.reset();
    }
}

void History::OpenNode() {
    // An opened step that changed no cell is used again; the root never is.
    if (Current->Previous != nullptr && Current->Changes.empty() && Current->DrawEdits.empty()) return;

    auto node = std::make_unique<HistoryNode>();
    node->Previous = Current;
    LeaveCurrent();
    if (Current->Next) {
        FreeChain(*Current->Next);
        Current->Next.reset();
    }
    Current->Next = std::move(node);
    Current = Current->Next.get();
}

void History::LogChange(HistoryNode& node, const CellChange& change) {
    // A write into a node that has a redo branch changes the position that branch was
    // recorded on, so redoing it would no longer give back what it once did. That happens
    // when a chain is continued after an undo (Chain is not 0, so no node is opened).
    if (node.Next) {
        FreeChain(*node.Next);
        node.Next.reset();
    }
    // A node left and made current again by UNDO or REDO comes back without its index.
    if (!node.ChangeIndex && node.Changes.size() > IndexThreshold)
        BuildIndex(node, IndexBitsFor(node.Changes.size()));
    if (node.ChangeIndex) {
        uint32_t& entry = SlotFor(node, change.Column, change.Row);
        if (entry != 0) {
            node.Changes[entry - 1].NewKind = change.NewKind;
            return;
        }
        node.Changes.push_back(change);
        entry = static_cast<uint32_t>(node.Changes.size());
        if (2 * node.Changes.size() > (size_t{1} << node.IndexBits)) BuildIndex(node, node.IndexBits + 1);
        return;
    }

    for (CellChange& logged : node.Changes) {
        if (logged.Column == change.Column && logged.Row == change.Row) {
            logged.NewKind = change.NewKind;
            return;
        }
    }
    node.Changes.push_back(change);
    if (node.Changes.size() > IndexThreshold) BuildIndex(node, IndexBitsFor(node.Changes.size()));
}

void History::Undo(HistoryNode& node, Field& field) {
    // Edits of the coming pairs, last first.
    for (auto edit = node.DrawEdits.rbegin(); edit != node.DrawEdits.rend(); ++edit)
        field.Source->SetDraw(edit->Index, edit->Before);
    for (const CellChange& change : node.Changes) {
        SetKind(field.CellAt(change.Column, change.Row), RestoredKind(change.OldKind));
    }
    field.RefreshLinks();
    field.Chain -= node.ChainDelta;
    field.Score -= node.ScoreDelta;

    if (node.SourceReplaced) {
        const ColourOrder* order = node.Colours ? &node.Colours->Before : nullptr;
        if (!field.SeedPinned) field.Seed -= 1;
        field.Source = std::make_unique<PairSource>(field.ColourCount, field.Seed, order);
        if (node.DrawsBefore) field.Source->RestoreDraws(*node.DrawsBefore);
        // Replay the pairs that had been drawn from the replaced source.
        for (int32_t i = 0; i < -node.PairsDrawn; ++i) {
            field.Source->Queue[0].reset();
            field.Source->AdvanceQueue();
        }
    } else if (node.PairsDrawn == 1) {
        // The placed pair is the one that entered slot 7 nine advances ago.
        PairSource& source = *field.Source;
        source.StepBackQueue(source.MakePair(QueueIndexBack(source.NextIndex, PairSource::QueueLength + 1)));
    }
}

void History::Redo(HistoryNode& node, Field& field) {
    for (const CellChange& change : node.Changes) {
        SetKind(field.CellAt(change.Column, change.Row), RestoredKind(change.NewKind));
    }
    field.RefreshLinks();
    field.Chain += node.ChainDelta;
    field.Score += node.ScoreDelta;

    if (node.SourceReplaced) {
        const ColourOrder* order = node.Colours ? &node.Colours->After : nullptr;
        if (!field.SeedPinned) field.Seed += 1;
        // Fresh, as right after the reset: nothing had been drawn from it yet.
        field.Source = std::make_unique<PairSource>(field.ColourCount, field.Seed, order);
    } else if (node.PairsDrawn == 1) {
        field.Source->Queue[0].reset();
        field.Source->AdvanceQueue();
    }
    for (const DrawEdit& edit : node.DrawEdits) field.Source->SetDraw(edit.Index, edit.After);
}

void History::FreeChain(HistoryNode& node) {
    std::vector<CellChange>().swap(node.Changes);
    DropIndex(node);
    node.Colours.reset();
    std::vector<DrawEdit>().swap(node.DrawEdits);
    node.DrawsBefore.reset();
    // ~HistoryNode unlinks iteratively, so this frees any length of chain.
    node.Next.reset();
}

bool History::StepBack(Field& field) {
    if (!CanUndo()) return false;
    Undo(*Current, field);
    LeaveCurrent();
    Current = Current->Previous;
    return true;
}

bool History::StepForward(Field& field) {
    if (!CanRedo()) return false;
    LeaveCurrent();
    Current = Current->Next.get();
    Redo(*Current, field);
    return true;
}

void History::LeaveCurrent() {
    DropIndex(*Current);
    // A no-op when there is nothing spare, as after an undo and redo of the same node.
    Current->Changes.shrink_to_fit();
}

void WriteCell(Field& field, int32_t column, int32_t row, const Cell& source, History* history) {
    Cell& cell = field.CellAt(column, row);
    if (history != nullptr) {
        // Coordinates and kinds are stored in one byte each; kinds are 0..8, columns 0..63,
        // rows -2..63.
        History::LogChange(*history->Current, {static_cast<int8_t>(column), static_cast<int8_t>(row),
                                               static_cast<int8_t>(static_cast<uint8_t>(cell.Kind)),
                                               static_cast<int8_t>(static_cast<uint8_t>(source.Kind))});
    }
    SetKind(cell, source.Kind);
}

void WriteCell(Field& field, int32_t column, int32_t row, int32_t kind, History* history) {
    Cell source;
    source.Kind = kind;
    WriteCell(field, column, row, source, history);
}

void ResetField(Field& field, History& history, const ColourOrder* order) {
    history.OpenNode();
    for (int32_t c = 0; c < field.Width; ++c) {
        for (int32_t r = -2; r < field.Height; ++r) {
            // (0, 0) is always logged so that the node is never taken for an empty one.
            if (field.CellAt(c, r).Kind != CellKind::Empty || (c == 0 && r == 0)) {
                WriteCell(field, c, r, CellKind::Empty, &history);
            }
        }
    }

    HistoryNode& node = *history.Current;
    // A source starts with NextIndex 8, so this counts the pairs drawn from it, modulo the
    // 128 of its cycle: 0..127, which an int8 holds as a negative count.
    const int32_t drawn = QueueIndexBack(field.Source->NextIndex, PairSource::QueueLength);
    node.PairsDrawn = static_cast<int8_t>(node.PairsDrawn - drawn);
    node.SourceReplaced = true;

    auto colours = std::make_unique<ColourChange>();
    colours->Before = OrderOf(*field.Source);
    // A source whose coming pairs were edited cannot be built again from its seed alone.
    if (field.Source->Edited) node.DrawsBefore = std::make_unique<PairSource::DrawTable>(field.Source->Draws);
    if (!field.SeedPinned) field.Seed += 1;
    // Built before the old one goes, so that an allocation failure leaves the field whole.
    field.Source = std::make_unique<PairSource>(field.ColourCount, field.Seed, order);
    colours->After = OrderOf(*field.Source);
    node.Colours = std::move(colours);
}
