// The six steps of a game. Each constructor performs the step's enter action.
#pragma once

#include <cstdint>

#include "sequence/Step.h"

namespace Game::Sequence {

// Idle: edit mode; at most one command per frame; hands over to play.
class Waiting final : public Step {
  public:
    explicit Waiting(GameContext& context);
    std::unique_ptr<Step> Update(GameContext& context) override;
};

// Floating pieces fall with animation.
class Falling final : public Step {
  public:
    explicit Falling(GameContext& context);
    std::unique_ptr<Step> Update(GameContext& context) override;
    bool StopRequested = false;
};

// Groups are marked, animated over 52 frames, erased and scored.
class Dying final : public Step {
  public:
    explicit Dying(GameContext& context);
    std::unique_ptr<Step> Update(GameContext& context) override;
    int32_t Frames = 0;
    int64_t Points = 0;
    bool GroupsMarked = false;
};

// The next pair rises for 15 updates; then it is dealt or the game is over.
class Appearing final : public Step {
  public:
    explicit Appearing(GameContext& context);
    std::unique_ptr<Step> Update(GameContext& context) override;
    int32_t Frames = 0;
};

// The player steers the dealt pair until it locks.
class Moving final : public Step {
  public:
    explicit Moving(GameContext& context);
    std::unique_ptr<Step> Update(GameContext& context) override;
    int32_t Frames = 0;
    int32_t GravityCounter = 1;
    int32_t LockTimer = 60;
    bool Locked = false;
};

// A landed pair tears, its unsupported half drops, and both are written into the field.
class Tearing final : public Step {
  public:
    explicit Tearing(GameContext& context);
    std::unique_ptr<Step> Update(GameContext& context) override;
    int32_t Frames = 0;
    bool DropDone = false;
    bool StopRequested = false;
};

}  // namespace Game::Sequence
