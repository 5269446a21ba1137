// The column of clickable items right of the field: ten text buttons, a palette of nine
// kinds and the insert toggle.
#pragma once

#include <array>
#include <cstdint>

#include "tools/PanelItem.h"

struct InputState;
class Screen;
class PairSource;
class GameContext;

namespace PanelIndex {
enum Value : int {
    NextOnOff = 0,
    Step = 1,
    Auto = 2,
    Play = 3,
    Stop = 4,
    Reset = 5,
    Undo = 6,
    Redo = 7,
    Copy = 8,
    Paste = 9,
    PaletteFirst = 10,  // colours 1..5 are 10..14
    Eraser = 15,
    PaletteGarbage = 16,
    PaletteStone = 17,
    PaletteWall = 18,
    InsertToggle = 19,
    Count = 20
};
}

struct CellRect {
    int32_t X = 0;  // cells, relative to the panel origin
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

// True on held frame 1 and on frames 31, 41, 51, ... of a hold.
bool RepeatRule(int32_t heldFrames);

class ControlPanel {
  public:
    // originColumn: the field's width plus 2. The sprite rectangles use the cell size.
    ControlPanel(int32_t originColumn, int32_t cellWidth, int32_t cellHeight);

    void Update(const InputState& input, int32_t cellWidth, int32_t cellHeight);
    void Draw(Screen& screen, const PairSource& source) const;
    void SetNextShown(bool shown) { NextShown = shown; }
    // Flips InsertMode and swaps the toggle's sprite.
    void ToggleInsertMode();
    // Play mode: every item disabled but STOP.
    void EnterPlayMode();

    int32_t OriginColumn;
    int32_t OriginRow = 2;
    std::array<PanelItem, PanelIndex::Count> Items;
    std::array<CellRect, PanelIndex::Count> Rects;
    bool NextShown = true;
    int32_t Selected = PanelIndex::PaletteFirst;
    bool InsertMode = false;

  private:
    int32_t CellWidth;
    int32_t CellHeight;
};

// Recomputes Enabled of UNDO, REDO, STEP and AUTO.
void RefreshButtons(GameContext& context, bool allowChain);
// Edit mode: every item enabled but STOP, the edit cursor enabled, then
// RefreshButtons(allowChain true).
void EnterEditMode(GameContext& context);
