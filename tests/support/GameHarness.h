// A whole game run headless, frame by frame: the settings, a small screen, the input state
// over a fake keyboard and mouse, an in-memory clipboard, and the game sequence itself.
//
// A test changes Config (and may set a position) before Build, then scripts its input:
// Hold/Release keys by their slot, point the mouse at a panel item or a field cell, and
// Step frames. Each frame samples the input and runs Screen::BeginFrame with the game, as
// the frame loop does, so the panel, the cursor, the step and the drawing all take part.
//
// Positions are ASCII pictures, one string per row, '.' empty, '#' wall, 'o' garbage,
// 'x' stone, '1'..'5' the colour kinds 4..8. A picture stands on the floor: its last row
// is the field's bottom row, and rows above the visible field are the hidden rows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/Settings.h"
#include "field/Field.h"
#include "field/PairSource.h"
#include "sequence/ActivePair.h"
#include "sequence/GameContext.h"
#include "sequence/Steps.h"
#include "shell/InputState.h"
#include "shell/Screen.h"
#include "shell/Surface.h"
#include "tools/ControlPanel.h"
#include "tools/EditCursor.h"
#include "tools/History.h"

// Beside this header, so that benchmarks can use the harness too.
#include "Fakes.h"

namespace Picture {

inline int32_t KindOf(char symbol) {
    switch (symbol) {
        case '#': return CellKind::Wall;
        case 'o': return CellKind::Garbage;
        case 'x': return CellKind::Stone;
        case '1':
        case '2':
        case '3':
        case '4':
        case '5': return CellKind::FirstColour + (symbol - '1');
        default: return CellKind::Empty;
    }
}

inline char SymbolOf(int32_t kind) {
    switch (kind) {
        case CellKind::Empty: return '.';
        case CellKind::Wall: return '#';
        case CellKind::Garbage: return 'o';
        case CellKind::Stone: return 'x';
        default: return IsColourKind(kind) ? static_cast<char>('1' + (kind - CellKind::FirstColour)) : '?';
    }
}

// Writes the picture into the field without history, bottom row on the field's bottom row.
inline void Paint(Field& field, const std::vector<std::string>& rows) {
    const int32_t top = field.Height - static_cast<int32_t>(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const int32_t y = top + static_cast<int32_t>(i);
        for (int32_t x = 0; x < field.Width && x < static_cast<int32_t>(rows[i].size()); ++x) {
            WriteCell(field, x, y, KindOf(rows[i][static_cast<size_t>(x)]), nullptr);
        }
    }
    field.RefreshLinks();
}

// The bottom `count` rows of the field (hidden rows included once count passes Height).
inline std::vector<std::string> Of(const Field& field, int32_t count) {
    std::vector<std::string> rows;
    for (int32_t y = field.Height - count; y < field.Height; ++y) {
        std::string row;
        for (int32_t x = 0; x < field.Width; ++x) row += SymbolOf(field.CellAt(x, y).Kind);
        rows.push_back(row);
    }
    return rows;
}

}  // namespace Picture

class GameHarness {
  public:
    GameHarness() = default;
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;
    ~GameHarness() { DestroyGameSequence(Game); }

    // Builds the screen for the configured field and cell size, the input state and the
    // game sequence with the seed. The game starts in Waiting, as at window creation.
    void Build(uint32_t seed = 0) {
        const int32_t cw = Config.CellWidth;
        const int32_t ch = Config.CellHeight;
        // The buffer the settings would give, not cut to any desktop.
        FakeSystemInfo noDesktop;
        noDesktop.DesktopKnown = false;
        ComputeScreenSize(Config, noDesktop);
        BackBuffer = Surface(Config.ScreenWidth, Config.ScreenHeight);
        Background = Surface(Config.ScreenWidth, Config.ScreenHeight);
        Sheet = SmallSheet(cw, ch);
        BuildTransparencyMask(Sheet, Mask);
        Display = std::make_unique<Screen>(cw, ch, Config.ScreenWidth, Config.ScreenHeight, Config.Scale,
                                           BackBuffer, Sheet, Mask, Background);
        Input = std::make_unique<InputState>(Config.Scale);
        CreateGameSequence(Game, GameServices{Config, *Input, *Display, Clip, Additions}, seed);
    }

    // --- what the game holds ---
    GameContext& Context() { return static_cast<Sequence::Game1P&>(*Game).Context(); }
    Field& TheField() { return *Context().GameField; }
    PairSource& Source() { return *TheField().Source; }
    ControlPanel& Panel() { return *Context().Panel; }
    History& Record() { return *Context().Record; }
    Game::Sequence::Step& CurrentStep() { return *Context().CurrentStep; }
    template <class StepKind>
    StepKind* StepAs() {
        return dynamic_cast<StepKind*>(Context().CurrentStep.get());
    }

    std::string StepName() {
        using namespace Game::Sequence;
        if (StepAs<Waiting>()) return "Waiting";
        if (StepAs<Falling>()) return "Falling";
        if (StepAs<Dying>()) return "Dying";
        if (StepAs<Appearing>()) return "Appearing";
        if (StepAs<Moving>()) return "Moving";
        if (StepAs<Tearing>()) return "Tearing";
        return "?";
    }

    bool Enabled(int item) { return Panel().Items[static_cast<size_t>(item)].Enabled; }

    // The queue as (pivot, other) kinds, slot 0 first; an empty slot reads (0, 0).
    std::vector<std::pair<int32_t, int32_t>> Queue() {
        std::vector<std::pair<int32_t, int32_t>> pairs;
        for (const std::unique_ptr<Pair>& slot : Source().Queue) {
            pairs.emplace_back(slot ? slot->Pivot : 0, slot ? slot->Other : 0);
        }
        return pairs;
    }

    // --- positions ---
    // Sets a position as the editor would find it on entering Waiting: links fresh and
    // STEP and AUTO enabled when something can fall or erase. No history is written.
    void SetRows(const std::vector<std::string>& rows) {
        Picture::Paint(TheField(), rows);
        if (StepAs<Game::Sequence::Waiting>()) RefreshButtons(Context(), true);
    }
    std::vector<std::string> Rows(int32_t count) { return Picture::Of(TheField(), count); }

    // --- input ---
    int VirtualKey(InputButton::Value slot) const {
        switch (slot) {
            case InputButton::Up: return Config.Up;
            case InputButton::Down: return Config.Down;
            case InputButton::Left: return Config.Left;
            case InputButton::Right: return Config.Right;
            case InputButton::RotateL: return Config.RotateL;
            case InputButton::RotateR: return Config.RotateR;
            case InputButton::Start: return Config.Start;
            case InputButton::MouseLeft: return 0x01;
            case InputButton::MouseRight: return 0x02;
            case InputButton::Reset: return Config.Reset;
            case InputButton::Step: return Config.Step;
            case InputButton::Auto: return Config.Auto;
            case InputButton::Undo: return Config.Undo;
            case InputButton::Redo: return Config.Redo;
            case InputButton::Copy: return Config.Copy;
            case InputButton::Paste: return Config.Paste;
            default: return 0;
        }
    }
    void Hold(InputButton::Value slot) { Keys.Down.insert(VirtualKey(slot)); }
    void Release(InputButton::Value slot) { Keys.Down.erase(VirtualKey(slot)); }
    void ReleaseAll() { Keys.Down.clear(); }
    // Down for exactly one frame. Two taps with no frame between are one hold of two frames.
    void Tap(InputButton::Value slot) {
        Hold(slot);
        Step();
        Release(slot);
    }

    // The mouse on the middle of a buffer pixel block, in window pixels.
    void PointAtPixel(int32_t x, int32_t y) {
        Keys.CursorX = x * Config.Scale;
        Keys.CursorY = y * Config.Scale;
    }
    void PointAtPanelItem(int item) {
        const CellRect& rect = Panel().Rects[static_cast<size_t>(item)];
        const int32_t cw = Config.CellWidth, ch = Config.CellHeight;
        PointAtPixel((Panel().OriginColumn + rect.X) * cw + cw / 2,
                     (Panel().OriginRow + rect.Y) * ch + ch / 2);
    }
    // Field cell (x, y); rows -2 and -1 are the hidden rows.
    void PointAtCell(int32_t x, int32_t y) {
        const int32_t cw = Config.CellWidth, ch = Config.CellHeight;
        PointAtPixel(cw + x * cw + cw / 2, (y + 2) * ch + ch / 2);
    }
    void PointAway() { PointAtPixel(-100, -100); }
    // A left click on a panel item: pressed for one frame, released before the next.
    void ClickPanel(int item) {
        PointAtPanelItem(item);
        Tap(InputButton::MouseLeft);
        PointAway();
    }

    // --- time ---
    // Frames that are not drawn run the whole update with every drawing call switched off,
    // as the frame loop does with a late frame.
    void Step(int frames = 1, bool drawn = true) {
        for (int i = 0; i < frames; ++i) {
            Input->Sample(true, Config, Keys);
            Display->BeginFrame(drawn, Game.get());
        }
    }
    // Steps until the condition holds after a frame; returns the frames taken, or -1 when
    // it did not hold within the limit.
    int StepUntil(const std::function<bool()>& condition, int limit = 10000) {
        for (int frames = 1; frames <= limit; ++frames) {
            Step();
            if (condition()) return frames;
        }
        return -1;
    }
    int StepUntilStep(const std::string& name, int limit = 10000) {
        return StepUntil([&] { return StepName() == name; }, limit);
    }

    Settings Config;
    FakeKeySource Keys;
    MemoryClipboard Clip;
    Surface BackBuffer;
    Surface Sheet;
    Surface Mask;
    Surface Background;
    std::unique_ptr<Screen> Display;
    std::unique_ptr<InputState> Input;
    // The study additions, when a test gives them (before Build); they must outlive Game.
    GameAdditions* Additions = nullptr;
    GameSequenceHandle Game;

  private:
    // A sheet with every cell of the layout, each a flat colour with a transparent corner,
    // so that every sprite the game draws is really copied.
    static Surface SmallSheet(int32_t cw, int32_t ch) {
        Surface sheet(7 * cw, 22 * ch);
        for (int32_t y = 0; y < sheet.Height; ++y)
            for (int32_t x = 0; x < sheet.Width; ++x)
                sheet.At(x, y) = (x % cw == 0 && y % ch == 0) ? TransparentColour
                                                              : Rgb(static_cast<uint32_t>(40 * (x / cw)),
                                                                    static_cast<uint32_t>(10 * (y / ch)), 99);
        return sheet;
    }
};
