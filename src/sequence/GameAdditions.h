// The one seam through which the study additions (src/study/) reach the game. Without an
// implementation the game runs exactly as designed; with one, the frame gives it four
// places: before the step, the number of step updates, each change of step, and after
// the drawing.
#pragma once

#include <cstdint>

class GameContext;
namespace Game::Sequence {
class Step;
}

class GameAdditions {
  public:
    virtual ~GameAdditions() = default;
    // After the panel's and the cursor's update, before the step's. True only while the
    // step is Waiting, when an addition performed the frame's one command: the step then
    // performs none of its own this frame.
    virtual bool BeforeStep(GameContext& context) = 0;
    // How many updates the step gets this frame: 1 as designed, more while AUTO runs faster.
    // The extra updates end as soon as the game is back in Waiting.
    virtual int32_t StepUpdates(const GameContext& context) = 0;
    // The step has just returned `to` in place of `from`, which is still alive.
    virtual void StepChanged(GameContext& context, const Game::Sequence::Step& from,
                             const Game::Sequence::Step& to) = 0;
    // After the frame's drawing: what the additions show over it.
    virtual void Draw(GameContext& context) = 0;
};
