#include "config/Settings.h"
#include "field/Field.h"
#include "sequence/ActivePair.h"
#include "sequence/GameContext.h"
#include "sequence/Steps.h"
#include "tools/History.h"

namespace Game::Sequence {

namespace {
constexpr int32_t LandingFrames = 16;

// Runs a landing counter on by one frame; done becomes true the frame it runs out.
void RunLanding(int32_t& counter, bool& done) {
    if (counter == 0) {
        return;
    }
    counter += 1;
    if (counter >= LandingFrames) {
        counter = 0;
        done = true;
    } else {
        done = false;
    }
}
}  // namespace

Tearing::Tearing(GameContext&) {}

// The unsupported half drops, both halves finish their landing, then the pair is written
// into the field. A stop is honoured only after that: the pair is always placed.
std::unique_ptr<Step> Tearing::Update(GameContext& context) {
    Field& field = *context.GameField;
    PairSource& source = *field.Source;
    ActivePair& pair = *source.Active;
    std::unique_ptr<Step> next;

    if (context.StopSignal()) {
        StopRequested = true;
    }
    if (pair.LandDone && DropDone && pair.DropLandDone) {
        field.PlacePair(pair, context.Record.get());
        source.ReleaseActivePair();
        // A new turn: the chain count starts again, recorded in the placement's node.
        context.Record->Current->ChainDelta -= field.Chain;
        field.Chain = 0;
        if (StopRequested) {
            next = std::make_unique<Waiting>(context);
        } else {
            next = std::make_unique<Dying>(context);
        }
    } else {
        RunLanding(pair.LandAnim, pair.LandDone);
        if (DropDone) {
            RunLanding(pair.DropAnim, pair.DropLandDone);
        } else {
            DropDone = field.StepSplitFall(Frames, pair, context.Services.Config.CellHeight);
        }
    }
    Frames += 1;
    return next;
}

}  // namespace Game::Sequence
