#include "sequence/GameContext.h"

#include "config/Settings.h"
#include "field/Field.h"
#include "field/FieldDraw.h"
#include "sequence/GameAdditions.h"
#include "sequence/Steps.h"
#include "shell/InputState.h"
#include "shell/Screen.h"
#include "tools/ControlPanel.h"
#include "tools/EditCursor.h"
#include "tools/History.h"

GameContext::GameContext(const GameServices& services, uint32_t seed) : Services(services) {
    const Settings& config = Services.Config;
    const Screen& screen = Services.Display;
    GameField = std::make_unique<Field>(config.FieldWidth, config.FieldHeight, !config.ShowsTop,
                                        config.Gravity, config.Connections, config.ColorsUsed, seed);
    // The panel stands right of the walled field, which is two cells wider than the field.
    Panel = std::make_unique<ControlPanel>(config.FieldWidth + 2, screen.CellWidth, screen.CellHeight);
    // The grid covers the visible rows and the two hidden rows above them.
    Cursor = std::make_unique<EditCursor>(config.FieldWidth, config.FieldHeight, screen.CellWidth);
    Record = std::make_unique<History>();
    // Last, because its constructor puts the panel, the cursor and the field into edit mode.
    CurrentStep = std::make_unique<Game::Sequence::Waiting>(*this);
}

GameContext::~GameContext() {
    // The field first: it takes its pair source and any pair under control with it. No step
    // owns anything, so the order of the rest only mirrors how they were made.
    GameField.reset();
    CurrentStep.reset();
    Panel.reset();
    Cursor.reset();
    Record.reset();
}

std::unique_ptr<Game::Sequence::Step> GameContext::Start(bool stopWhenSettled) {
    StopWhenSettled = stopWhenSettled;
    GameField->TopMode = Services.Config.ShowsTop ? TopShown : TopHidden;
    return std::make_unique<Game::Sequence::Falling>(*this);
}

bool GameContext::StopSignal() const {
    return Services.Input.Pressed[InputButton::Start] || Panel->Items[PanelIndex::Stop].Clicked;
}

namespace Sequence {

Game1P::Game1P(const GameServices& services, uint32_t seed)
    : TheContext(std::make_unique<GameContext>(services, seed)) {}

Game1P::~Game1P() = default;

void Game1P::Update() {
    GameContext& context = *TheContext;
    Screen& screen = context.Services.Display;
    const InputState& input = context.Services.Input;

    // The panel and the cursor first, so that their Clicked flags are fresh for the step.
    context.Panel->Update(input, screen.CellWidth, screen.CellHeight);
    context.Cursor->Update(input, screen.CellWidth, screen.CellHeight);

    GameAdditions* additions = context.Services.Additions;
    if (additions == nullptr) {
        UpdateStep(context);
    } else if (!additions->BeforeStep(context)) {
        // A faster AUTO runs the steps several times in one frame, never Waiting twice.
        const int32_t updates = additions->StepUpdates(context);
        for (int32_t i = 0; i < updates; ++i) {
            UpdateStep(context);
            if (dynamic_cast<const Game::Sequence::Waiting*>(context.CurrentStep.get()) != nullptr) break;
        }
    }

    // What is drawn shows the state after the step's update. On frames that are not drawn
    // these calls have no effect.
    DrawField(screen, *context.GameField);
    context.Panel->Draw(screen, *context.GameField->Source);
    context.Cursor->Draw(screen);
    if (additions != nullptr) additions->Draw(context);
}

void Game1P::UpdateStep(GameContext& context) {
    // The one point where steps change. The old step may use its own state up to its
    // return, so it is destroyed only now, before the new one becomes current.
    std::unique_ptr<Game::Sequence::Step> next = context.CurrentStep->Update(context);
    if (next) {
        if (context.Services.Additions != nullptr)
            context.Services.Additions->StepChanged(context, *context.CurrentStep, *next);
        context.CurrentStep.reset();
        context.CurrentStep = std::move(next);
    }
}

}  // namespace Sequence

void CreateGameSequence(GameSequenceHandle& handle, const GameServices& services, uint32_t seed) {
    handle = std::make_unique<Sequence::Game1P>(services, seed);
}

void DestroyGameSequence(GameSequenceHandle& handle) {
    handle.reset();
}
