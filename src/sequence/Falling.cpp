#include "field/Field.h"
#include "sequence/GameContext.h"
#include "sequence/Steps.h"
#include "tools/ControlPanel.h"
#include "tools/EditCursor.h"
#include "tools/History.h"

namespace Game::Sequence {

Falling::Falling(GameContext& context) {
    Field& field = *context.GameField;
    // Asking first keeps a settled field from opening an empty history node.
    if (field.ApplyGravity(false, context.Record.get(), false)) {
        field.ApplyGravity(false, context.Record.get(), true);
    }
    context.Panel->EnterPlayMode();
    context.Cursor->Enabled = false;
}

// A stop is remembered and honoured once the pieces have come to rest.
std::unique_ptr<Step> Falling::Update(GameContext& context) {
    if (context.StopSignal()) {
        StopRequested = true;
    }
    if (!context.GameField->TickFalls()) {
        return nullptr;
    }
    if (StopRequested) {
        return std::make_unique<Waiting>(context);
    }
    return std::make_unique<Dying>(context);
}

}  // namespace Game::Sequence
