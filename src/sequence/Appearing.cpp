#include "field/Field.h"
#include "sequence/GameContext.h"
#include "sequence/Steps.h"
#include "tools/ControlPanel.h"
#include "tools/EditCursor.h"

namespace Game::Sequence {

namespace {
// Updates until the pair is dealt; the last one only decides.
constexpr int32_t RisingUpdates = 14;
}  // namespace

Appearing::Appearing(GameContext& context) {
    context.Panel->EnterPlayMode();
    context.Cursor->Enabled = false;
}

// The next pair rises out of its box by half a cell every two updates, to 5 half cells,
// then the 15th update deals it, or ends the game when its spawn cell is taken. Neither
// the Start key nor STOP is read here.
std::unique_ptr<Step> Appearing::Update(GameContext& context) {
    Field& field = *context.GameField;
    Pair& next = *field.Source->Queue[0];
    const bool finished = Frames >= RisingUpdates;
    if (!finished) {
        next.YOffset = Frames < 4 ? 0 : -1 - (Frames - 4) / 2;
    }
    Frames += 1;
    if (!finished) {
        return nullptr;
    }
    const int32_t spawnColumn = (field.Width + 1) / 2 - 1;
    if (field.CellAt(spawnColumn, 0).Kind != CellKind::Empty) {
        next.YOffset = 0;
        return std::make_unique<Waiting>(context);
    }
    return std::make_unique<Moving>(context);
}

}  // namespace Game::Sequence
