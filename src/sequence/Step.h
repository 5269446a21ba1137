// The step protocol of the play state machine.
#pragma once

#include <memory>

class GameContext;

namespace Game::Sequence {

class Step {
  public:
    virtual ~Step() = default;
    // One frame of the step. Returns the step for the next frame when it changes (created
    // here, its constructor already acting on the context), or null to stay. The caller
    // destroys this step after Update has returned.
    virtual std::unique_ptr<Step> Update(GameContext& context) = 0;
};

}  // namespace Game::Sequence
