// The field code: a position as a short text, exchanged through the clipboard as
// "[" + code + "]".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "field/Pair.h"

class Field;
class History;
namespace Platform {
class Clipboard;
}

struct CodeGrid {
    CodeGrid(int32_t width, int32_t rows)
        : Cells(static_cast<size_t>(width) * static_cast<size_t>(rows), 0), Width(width), Rows(rows) {}

    std::vector<int32_t> Cells;  // index i: column i mod Width, field row i / Width - 2
    int32_t Width;
    int32_t Rows;  // field height + 2
    ColourOrder Order{0, 1, 2, 3, 4};
};

// The grid of a field, hidden rows included.
CodeGrid GridOfField(const Field& field);
// The size of the field that a code was made for. An "A" code stands for the standard field
// (6 x 14 with the hidden rows); a "B" code carries the low 6 bits of its width (0 standing
// for 64) and of its rows (0, 1 and 2 standing for 64, 65 and 66). None when the text starts
// with neither, or when a "B" code ends before its sizes. Nothing else of the code is checked.
struct CodeSize {
    int32_t Width;
    int32_t Rows;  // field height + 2
};
std::optional<CodeSize> SizeOfFieldCode(std::string_view code);
// Writes the code (no brackets) into text; returns its length.
size_t EncodeFieldCode(const CodeGrid& grid, std::string& text);
// Fills the grid's cells (zero on entry) and Order. False when the text is no code. The
// text ends at its first NUL, as a C string would; any text is safe to give.
bool DecodeFieldCode(CodeGrid& grid, std::string_view text);
// The same two on cells of one byte each, laid out as CodeGrid::Cells (a Board's ToKinds):
// the code of EncodeFieldCode on a grid of width x rows with these cells, and the cells that
// DecodeFieldCode gives a grid of count cells (zero on entry), without the colour order.
size_t EncodeFieldCodeKinds(int32_t width, int32_t rows, const uint8_t* kinds, std::string& text);
bool DecodeFieldCodeKinds(uint8_t* kinds, size_t count, std::string_view text);
// The code inside a clipboard text: after the first "[" up to the next "]" or the end.
// None when there is no "[" or the code is empty.
std::optional<std::string_view> CodeInClipboardText(std::string_view text);

bool CopyFieldCode(const Field& field, Platform::Clipboard& clipboard);
// A failed paste changes nothing: field, pair source and history stay as they were.
bool PasteFieldCode(History& history, Field& field, Platform::Clipboard& clipboard);
// Loads a decoded grid into the field as one undoable step (the second half of a paste).
// The grid must have the field's size (width x height + 2); any other grid loads nothing.
void LoadCodeGrid(const CodeGrid& grid, History& history, Field& field);
