#include "study/ChainStepBack.h"

#include "field/Field.h"
#include "sequence/GameContext.h"
#include "tools/ControlPanel.h"
#include "tools/FieldStep.h"
#include "tools/History.h"

namespace {

bool SamePosition(const Field& a, const Field& b) {
    if (a.Chain != b.Chain || a.Score != b.Score) return false;
    for (int32_t x = 0; x < a.Width; ++x) {
        for (int32_t y = -2; y < a.Height; ++y) {
            if (a.CellAt(x, y).Kind != b.CellAt(x, y).Kind) return false;
        }
    }
    return true;
}

}  // namespace

bool StepBackInChain(GameContext& context) {
    Field& field = *context.GameField;
    History& history = *context.Record;
    const HistoryNode& node = *history.Current;
    // Nodes that deal, replace or edit pairs are not STEP's.
    if (!history.CanUndo() || node.SourceReplaced || node.PairsDrawn != 0 || !node.DrawEdits.empty() ||
        node.Changes.empty())
        return false;

    // Replayed on a copy first, so that a node that is no chain leaves everything as it was.
    Field trial(field.Width, field.Height, field.HidesTop, field.Gravity, field.Connections, field.ColourCount,
                field.Seed);
    trial.Cells = field.Cells;
    trial.Chain = field.Chain;
    trial.Score = field.Score;
    History::Undo(*history.Current, trial);
    History trialHistory;
    // Each step drops or erases something, so a chain has fewer steps than twice its cells.
    const int32_t limit = 2 * field.Width * (field.Height + 2) + 2;
    int32_t steps = 0;
    while (!SamePosition(trial, field)) {
        if (steps == limit || !CanStepField(trial)) return false;
        StepField(trial, trialHistory);
        ++steps;
    }
    if (steps == 0) return false;

    history.StepBack(field);
    for (int32_t i = 0; i + 1 < steps; ++i) StepField(field, history);
    RefreshButtons(context, true);
    return true;
}
