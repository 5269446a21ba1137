#include <limits>

#include "field/Field.h"
#include "sequence/ActivePair.h"
#include "sequence/GameContext.h"
#include "sequence/Steps.h"
#include "shell/InputState.h"
#include "shell/Screen.h"
#include "tools/ControlPanel.h"

namespace Game::Sequence {

namespace {

constexpr int32_t FullLockBudget = 60;
constexpr int32_t SoftBlockCost = 30;   // Down held against something
constexpr int32_t KickCost = 6;         // a rotation that kicked the pair up or down
constexpr int32_t FallBlockCost = 2;    // an automatic fall that found no room
constexpr int32_t GravityInterval = 8;  // frames per automatic half-row fall
constexpr int32_t LandingFrames = 16;

// Sideways keys act on the first held frame, then from the 9th on.
bool MoveNow(int32_t heldFrames) {
    return heldFrames == 1 || heldFrames > 8;
}

// A pair may stay in play for as long as the player likes (Up held, or gravity off), so the
// counters stop at their maximum instead of overflowing. Frames is then only compared with
// 16; GravityCounter grows that far only with gravity off, where it is not read.
void CountUp(int32_t& counter) {
    if (counter < std::numeric_limits<int32_t>::max()) {
        counter += 1;
    }
}

}  // namespace

Moving::Moving(GameContext& context) {
    Field& field = *context.GameField;
    field.Source->TakePair((field.Width + 1) / 2 - 1);
}

std::unique_ptr<Step> Moving::Update(GameContext& context) {
    Field& field = *context.GameField;
    PairSource& source = *field.Source;
    const InputState& input = context.Services.Input;

    if (Frames == 0) {
        source.AdvanceQueue();
    }
    const bool queueDone =
        source.AnimateQueue(Frames, context.Panel->NextShown, -context.Services.Display.BufferHeight);

    ActivePair& pair = *source.Active;
    Pair& pieces = *pair.Pieces;
    // The steering works on the offsets as they were when the frame began.
    const int32_t startXOffset = pieces.XOffset;
    const int32_t startYOffset = pieces.YOffset;
    const bool startGrounded = pair.Grounded;
    const int32_t startRotationAnim = pair.RotationAnim;

    // A sideways slide is shown for one frame only.
    if (startXOffset == 1 || startXOffset == -1) {
        pieces.XOffset = 0;
    }
    if (startRotationAnim < 0) {
        pair.RotationAnim = startRotationAnim + 1;
    } else if (startRotationAnim > 0) {
        pair.RotationAnim = startRotationAnim - 1;
    }

    bool kicked = false;
    bool flipped = false;
    if (LockTimer >= 0) {
        kicked = pair.SteerRotation(field, input.Pressed[InputButton::RotateL],
                                    input.Pressed[InputButton::RotateR], flipped);
    }

    // With gravity off the pair falls by itself only once it has locked, then every frame.
    const bool upHeld = input.Held[InputButton::Up];
    const bool downHeld = input.Held[InputButton::Down];
    const bool fallsByItself = field.Gravity != 0 ? GravityCounter % GravityInterval == 0 : Locked;
    bool fallBlocked = false;
    bool softBlocked = false;
    if (fallsByItself) {
        if (startYOffset == -1) {
            pair.FinishHalfStep(field, MoveKind::Down, startYOffset);
        } else {
            fallBlocked = pair.MoveDown(field);
        }
    } else {
        softBlocked = pair.SteerVertical(field, startYOffset, upHeld, downHeld);
    }

    if (LockTimer > 0) {
        pair.SteerHorizontal(field, startXOffset, MoveNow(input.HeldFrames[InputButton::Left]),
                             MoveNow(input.HeldFrames[InputButton::Right]));
    }

    // The lock delay: Up refills it; pushing, kicking and failed falls spend it.
    bool readyToPlace = false;
    if (upHeld) {
        LockTimer = FullLockBudget;
    } else {
        const int32_t cost = softBlocked   ? SoftBlockCost
                             : kicked      ? KickCost
                             : fallBlocked ? FallBlockCost
                                           : 0;
        if (cost > 0) {
            LockTimer -= cost;
            if (LockTimer <= 0) {
                Locked = true;
                readyToPlace = pair.RotationAnim == 0 && pieces.XOffset == 0 && pieces.YOffset == 0;
            }
        }
    }

    if (pair.LandAnim != 0) {
        pair.LandAnim += 1;
        if (pair.LandAnim >= LandingFrames) {
            pair.LandAnim = 0;
            pair.LandDone = true;
        } else {
            pair.LandDone = false;
        }
    }

    if ((pair.Grounded && !startGrounded) || kicked || (flipped && pair.Grounded)) {
        pair.StartLanding(field);
    }

    CountUp(Frames);
    CountUp(GravityCounter);
    if (softBlocked || kicked || upHeld || downHeld || flipped) {
        GravityCounter = 1;
    } else if (fallBlocked) {
        // Try the fall again in the next frame.
        GravityCounter = 0;
    }

    if (context.StopSignal()) {
        // Everything goes back as it was before the deal, so the next start deals this pair
        // again, followed by the same queue.
        for (std::unique_ptr<Pair>& queued : source.Queue) {
            if (queued) {
                queued->XOffset = 0;
                queued->YOffset = 0;
            }
        }
        source.StepBackQueue(source.ReleaseActivePair());
        return std::make_unique<Waiting>(context);
    }
    if (queueDone && readyToPlace) {
        std::unique_ptr<Step> tearing = std::make_unique<Tearing>(context);
        field.MeasureSplit(*source.Active);
        return tearing;
    }
    return nullptr;
}

}  // namespace Game::Sequence
