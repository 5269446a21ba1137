// The record that the steps of a game share, and the top-level game sequence that owns it.
#pragma once

#include <cstdint>
#include <memory>

#include "sequence/Step.h"

struct Settings;
struct InputState;
class Screen;
class Field;
class ControlPanel;
class EditCursor;
class History;
class GameAdditions;
namespace Platform {
class Clipboard;
}

// What the game reads of the world around it. All are owned by the shell (or a test) and
// outlive the game.
struct GameServices {
    const Settings& Config;
    const InputState& Input;
    Screen& Display;
    Platform::Clipboard& Clipboard;
    // The study additions, or null for the game alone.
    GameAdditions* Additions = nullptr;
};

class GameContext {
  public:
    GameContext(const GameServices& services, uint32_t seed);
    // Frees the field, the current step, the panel, the edit cursor, the history, in order.
    ~GameContext();
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    // Sets StopWhenSettled, restores TopMode from ShowsTop, and returns a new Falling step.
    std::unique_ptr<Game::Sequence::Step> Start(bool stopWhenSettled);

    // True when the Start key was pressed or STOP clicked this frame.
    bool StopSignal() const;

    bool StopWhenSettled = false;
    std::unique_ptr<Field> GameField;
    std::unique_ptr<Game::Sequence::Step> CurrentStep;
    std::unique_ptr<ControlPanel> Panel;
    std::unique_ptr<EditCursor> Cursor;
    std::unique_ptr<History> Record;
    GameServices Services;
};

namespace Sequence {

class Child {
  public:
    virtual ~Child() = default;
    // Advances the sequence by one frame.
    virtual void Update() = 0;
};

class Game1P final : public Child {
  public:
    Game1P(const GameServices& services, uint32_t seed);
    ~Game1P() override;
    // Panel and cursor updates, the step's update, then the drawing of the frame.
    void Update() override;
    GameContext& Context() { return *TheContext; }

  private:
    // One update of the current step, and the change of step it asks for.
    static void UpdateStep(GameContext& context);

    std::unique_ptr<GameContext> TheContext;
};

}  // namespace Sequence

using GameSequenceHandle = std::unique_ptr<Sequence::Child>;

// The seed is the millisecond clock at window creation.
void CreateGameSequence(GameSequenceHandle& handle, const GameServices& services, uint32_t seed);
// Destroys the sequence if there is one; the handle is empty afterwards.
void DestroyGameSequence(GameSequenceHandle& handle);
