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
    bool StopRequested = false;  // Start or STOP came during the fall
};

// Groups are marked, animated over 52 frames, erased and scored.
class Dying final : public Step {
  public:
    explicit Dying(GameContext& context);
    std::unique_ptr<Step> Update(GameContext& context) override;
    int32_t Frames = 0;  // updates so far: the erase animation's frame number
    int64_t Points = 0;  // score of the marked groups, 0 when none
    bool GroupsMarked = false;
};

// The next pair rises for 15 updates; then it is dealt or the game is over.
class Appearing final : public Step {
  public:
    explicit Appearing(GameContext& context);
    std::unique_ptr<Step> Update(GameContext& context) override;
    int32_t Frames = 0;  // updates so far
};

// The player steers the dealt pair until it locks.
class Moving final : public Step {
  public:
    explicit Moving(GameContext& context);
    std::unique_ptr<Step> Update(GameContext& context) override;
    int32_t Frames = 0;          // updates so far; the queue slides during the first 16
    int32_t GravityCounter = 1;  // frames since the last own fall or player action; falls at multiples of 8
    int32_t LockTimer = 60;      // lock delay budget: pushes, kicks and failed falls spend it, Up refills it
    bool Locked = false;         // the budget has run out at least once
};

// A landed pair tears, its unsupported half drops, and both are written into the field.
class Tearing final : public Step {
  public:
    explicit Tearing(GameContext& context);
    std::unique_ptr<Step> Update(GameContext& context) override;
    int32_t Frames = 0;          // updates so far: the drop's frame number
    bool DropDone = false;       // the unsupported half has reached its place
    bool StopRequested = false;  // Start or STOP came during the tear
};

}  // namespace Game::Sequence
