#include "config/Settings.h"
#include "field/Field.h"
#include "sequence/GameContext.h"
#include "sequence/Steps.h"
#include "shell/InputState.h"
#include "tools/ControlPanel.h"
#include "tools/EditCursor.h"
#include "tools/FieldCode.h"
#include "tools/History.h"

namespace Game::Sequence {

Waiting::Waiting(GameContext& context) {
    Field& field = *context.GameField;
    // Clears the marks and frames that an erasure stopped halfway may have left.
    field.RefreshLinks();
    field.TopMode = TopOpen;
    EnterEditMode(context);
    context.Cursor->Enabled = true;
}

// At most one command per frame: the first that applies wins and the others of the frame
// are lost. Only a start leaves this step.
std::unique_ptr<Step> Waiting::Update(GameContext& context) {
    ControlPanel& panel = *context.Panel;
    Field& field = *context.GameField;
    const auto clicked = [&panel](int item) { return panel.Items[static_cast<size_t>(item)].Clicked; };

    if (clicked(PanelIndex::InsertToggle)) {
        panel.ToggleInsertMode();
    } else if (const std::optional<EditEvent> edit = context.Cursor->TakeEvent()) {
        // The right button always erases, whatever the palette holds.
        ApplyEdit(context, *edit, edit->Left ? panel.Selected : static_cast<int32_t>(PanelIndex::Eraser));
    } else if (clicked(PanelIndex::NextOnOff)) {
        panel.SetNextShown(!panel.NextShown);
    } else if (clicked(PanelIndex::Reset)) {
        DoReset(context);
    } else if (clicked(PanelIndex::Step)) {
        DoStep(context);
    } else if (clicked(PanelIndex::Undo)) {
        context.Record->StepBack(field);
        RefreshButtons(context, true);
    } else if (clicked(PanelIndex::Redo)) {
        context.Record->StepForward(field);
        RefreshButtons(context, true);
    } else if (clicked(PanelIndex::Copy)) {
        CopyFieldCode(field, context.Services.Clipboard);
    } else if (clicked(PanelIndex::Paste)) {
        PasteFieldCode(*context.Record, field, context.Services.Clipboard);
        RefreshButtons(context, true);
    } else if (context.Services.Input.Pressed[InputButton::Start] || clicked(PanelIndex::Play) ||
               clicked(PanelIndex::Auto)) {
        // AUTO resolves the position and comes back once it has settled; PLAY and the Start
        // key deal pairs until a stop or a game over.
        return context.Start(clicked(PanelIndex::Auto));
    }
    return nullptr;
}

}  // namespace Game::Sequence
