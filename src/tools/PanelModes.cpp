// The panel's edit mode and the buttons that depend on the field and the history.
#include "field/Field.h"
#include "sequence/GameContext.h"
#include "tools/ControlPanel.h"
#include "tools/EditCursor.h"
#include "tools/FieldStep.h"
#include "tools/History.h"

void RefreshButtons(GameContext& context, bool allowChain) {
    ControlPanel& panel = *context.Panel;
    Field& field = *context.GameField;
    panel.Items[PanelIndex::Undo].Enabled = context.Record->CanUndo();
    panel.Items[PanelIndex::Redo].Enabled = context.Record->CanRedo();
    // STEP and AUTO only where they would change something: a piece that would fall, or a
    // group big enough to erase.
    const bool chainPossible = allowChain && CanStepField(field);
    panel.Items[PanelIndex::Step].Enabled = chainPossible;
    panel.Items[PanelIndex::Auto].Enabled = chainPossible;
}

void EnterEditMode(GameContext& context) {
    for (PanelItem& item : context.Panel->Items) item.Enabled = true;
    context.Panel->Items[PanelIndex::Stop].Enabled = false;
    context.Cursor->Enabled = true;
    RefreshButtons(context, true);
}
