// PASTE: a field code from the clipboard becomes the position, as one undoable step.
#include "field/Field.h"
#include "platform/Platform.h"
#include "tools/FieldCode.h"
#include "tools/History.h"

bool PasteFieldCode(History& history, Field& field, Platform::Clipboard& clipboard) {
    std::string text;
    if (!clipboard.GetText(text)) return false;
    const std::optional<std::string_view> code = CodeInClipboardText(text);
    if (!code) return false;
    // Decode into a grid of our own first: a text that is no code leaves the field, its
    // pair source and the history as they were.
    CodeGrid grid(field.Width, field.Height + 2);
    if (!DecodeFieldCode(grid, *code)) return false;
    LoadCodeGrid(grid, history, field);
    return true;
}

void LoadCodeGrid(const CodeGrid& grid, History& history, Field& field) {
    // A grid of another size has no place in this field.
    if (grid.Width != field.Width || grid.Rows != field.Height + 2) return;

    // The new pair source deals the code's colours from its first slots.
    ResetField(field, history, &grid.Order);
    HistoryNode& node = *history.Current;
    node.ChainDelta -= field.Chain;
    field.Chain = 0;
    node.ScoreDelta -= field.Score;
    field.Score = 0;
    // Empty cells are written too: the node holds exactly one change per cell.
    for (size_t i = 0; i < grid.Cells.size(); ++i) {
        const auto column = static_cast<int32_t>(i % static_cast<size_t>(grid.Width));
        const auto row = static_cast<int32_t>(i / static_cast<size_t>(grid.Width)) - 2;
        WriteCell(field, column, row, grid.Cells[i], &history);
    }
    field.RefreshLinks();
}
