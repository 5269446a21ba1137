// The field side of mouse editing, RESET and STEP. Every write is recorded, so each edit
// can be undone.
#include "field/Field.h"
#include "sequence/GameContext.h"
#include "tools/ControlPanel.h"
#include "tools/EditCursor.h"
#include "tools/FieldStep.h"
#include "tools/History.h"

namespace {

// A rebuilt position starts a new count: the chain and the score go to 0, and the current
// node remembers what they were so that UNDO gives them back.
void ZeroChainAndScore(Field& field, HistoryNode& node) {
    node.ChainDelta -= field.Chain;
    field.Chain = 0;
    node.ScoreDelta -= field.Score;
    field.Score = 0;
}

}  // namespace

// clang-format off
int32_t PaletteKind(int32_t item) {
    switch (item) {
        case PanelIndex::PaletteFirst: return 4;
        case PanelIndex::PaletteFirst + 1: return 5;
        case PanelIndex::PaletteFirst + 2: return 6;
        case PanelIndex::PaletteFirst + 3: return 7;
        case PanelIndex::PaletteFirst + 4: return 8;
        case PanelIndex::Eraser: return CellKind::Empty;
        case PanelIndex::PaletteGarbage: return CellKind::Garbage;
        case PanelIndex::PaletteStone: return CellKind::Stone;
        case PanelIndex::PaletteWall: return CellKind::Wall;
        default: return CellKind::Empty;
    }
}
// clang-format on

void ApplyEdit(GameContext& context, const EditEvent& event, int32_t paletteItem) {
    Field& field = *context.GameField;
    const bool openNode = event.StrokeStart || !context.Cursor->StrokeRecorded;
    context.Cursor->StrokeRecorded = true;
    EditColumn(field, event.Column, event.Row - 2, openNode, PaletteKind(paletteItem),
               context.Panel->InsertMode, event.Left, *context.Record);
    ZeroChainAndScore(field, *context.Record->Current);
    RefreshButtons(context, true);
}

void EditColumn(Field& field, int32_t c, int32_t r, bool openNode, int32_t kind, bool insert, bool left,
                History& history) {
    // One node per stroke: one UNDO reverts the whole stroke.
    if (openNode) history.OpenNode();
    if (insert && left) {
        // Rows -2..r move up one; the piece in the top hidden row is lost.
        for (int32_t i = -2; i <= r - 1; ++i) WriteCell(field, c, i, field.CellAt(c, i + 1).Kind, &history);
        WriteCell(field, c, r, kind, &history);
    } else if (insert) {
        // The piece at row r goes; everything above it moves down one.
        for (int32_t i = r; i >= -1; --i) WriteCell(field, c, i, field.CellAt(c, i - 1).Kind, &history);
        WriteCell(field, c, -2, kind, &history);
    } else {
        WriteCell(field, c, r, kind, &history);
    }
    field.RefreshLinks();
}

void DoReset(GameContext& context) {
    Field& field = *context.GameField;
    ResetField(field, *context.Record, nullptr);
    ZeroChainAndScore(field, *context.Record->Current);
    // An empty field has nothing to step through.
    RefreshButtons(context, false);
}

void DoStep(GameContext& context) {
    // One visible stage: a fall, or else an erasure scored as the next step of the chain.
    StepField(*context.GameField, *context.Record);
    RefreshButtons(context, true);
}
