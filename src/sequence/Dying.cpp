#include "field/Field.h"
#include "sequence/GameContext.h"
#include "sequence/Steps.h"
#include "tools/History.h"

namespace Game::Sequence {

Dying::Dying(GameContext& context) {
    Field& field = *context.GameField;
    field.RefreshLinks();
    GroupsMarked = field.FindGroups(true, &Points);
}

// Erase frames 0..51 are shown in the first 52 updates; the 53rd erases.
std::unique_ptr<Step> Dying::Update(GameContext& context) {
    Field& field = *context.GameField;
    const bool stop = context.StopSignal();
    const bool done = field.AnimateErase(Frames);
    Frames += 1;

    if (stop) {
        // The marked groups stay; the Waiting step's RefreshLinks takes their marks away.
        return std::make_unique<Waiting>(context);
    }
    if (!GroupsMarked) {
        if (context.StopWhenSettled) {
            return std::make_unique<Waiting>(context);
        }
        return std::make_unique<Appearing>(context);
    }
    if (!done) {
        return nullptr;
    }
    field.EraseMarked(*context.Record);
    // The score saturates; the node records only what was really added, so that an undo
    // takes back exactly that.
    context.Record->Current->ScoreDelta += field.AddScore(Points);
    return std::make_unique<Falling>(context);
}

}  // namespace Game::Sequence
