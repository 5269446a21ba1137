// Mouse editing of the field: the clickable grid over the field's cells, and the edits
// that the Waiting step performs with it and with RESET and STEP.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tools/PanelItem.h"

struct InputState;
class Screen;
class Field;
class History;
class GameContext;

struct EditEvent {
    int32_t Column = 0;
    int32_t Row = 0;  // grid row: field row + 2
    bool Left = true;
    bool StrokeStart = false;
};

class EditCursor {
  public:
    // A grid of columns x (fieldHeight + 2) cells with its origin at (cellWidth, 0).
    EditCursor(int32_t columns, int32_t fieldHeight, int32_t cellWidth);

    void Update(const InputState& input, int32_t cellWidth, int32_t cellHeight);
    std::optional<EditEvent> TakeEvent() const;
    void Draw(Screen& screen) const;

    int32_t Columns;
    int32_t Rows;
    int32_t OriginX;
    int32_t OriginY = 0;
    std::vector<PanelItem> Cells;  // column i, row j at j * Columns + i
    bool Enabled = true;
    bool Dragging = false;
    bool StrokeStart = false;
    int32_t LastColumn = -1;
    int32_t LastRow = -1;
    // The current stroke has its history node. A stroke pressed during a run reaches the
    // editor with no stroke start of its own; its first edit opens the node instead, so that
    // it never lands in the root or in the last chain's node.
    bool StrokeRecorded = false;
};

// Palette item index to cell kind; 0 for any index that is no palette entry.
int32_t PaletteKind(int32_t item);
void ApplyEdit(GameContext& context, const EditEvent& event, int32_t paletteItem);
void EditColumn(Field& field, int32_t c, int32_t r, bool openNode, int32_t kind, bool insert, bool left,
                History& history);
void DoReset(GameContext& context);
void DoStep(GameContext& context);
