// The field code: the kinds of every cell, hidden rows included, packed as variable-length
// bit codes into the URL-safe base64 alphabet. Reading goes backwards from the terminator
// bit, so a code needs neither a cell count nor the position of its first cell.
#include "tools/FieldCode.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <utility>

#include "field/Cell.h"
#include "field/Field.h"
#include "platform/Platform.h"
#include "tools/FieldCodeFormat.h"

namespace {

using namespace FieldCodeFormat;

// A cell's kind as the code has it: anything that is no kind is Empty.
template <class Cell>
uint32_t CodedKind(Cell cell) {
    const auto kind = static_cast<uint32_t>(cell);
    return kind <= 8 ? kind : 0;
}

// The cells of a grid in order, for the code writer.
template <class Cell>
struct CellSource {
    const Cell* Cells;
    uint32_t Next() { return CodedKind(*Cells++); }
};

template <class Cell>
size_t EncodeCells(int32_t width, int32_t rows, const Cell* cells, size_t count, std::string& text) {
    size_t i = 0;
    if constexpr (sizeof(Cell) == 1) {
        // A settled position starts with many Empty cells: they are skipped eight at a time.
        for (uint64_t word = 0; i + 8 <= count; i += 8) {
            std::memcpy(&word, cells + i, sizeof word);
            if (word != 0) break;
        }
    }
    while (i < count && cells[i] == CellKind::Empty) ++i;
    CellSource<Cell> source{cells + i};
    return WriteFieldCodeCells(width, rows, count - i, source, text);
}

template <class Cell>
struct CellSink {
    Cell* Cells;
    void Put(std::ptrdiff_t k, uint32_t kind) { Cells[k] = static_cast<Cell>(kind); }
};

template <class Cell>
bool DecodeCells(Cell* cells, size_t count, std::string_view text, uint32_t& usedColours) {
    CellSink<Cell> sink{cells};
    return ReadFieldCodeCells(sink, count, text, usedColours);
}

}  // namespace

CodeGrid GridOfField(const Field& field) {
    CodeGrid grid(field.Width, field.Height + 2);
    for (size_t i = 0; i < grid.Cells.size(); ++i) {
        const auto column = static_cast<int32_t>(i % static_cast<size_t>(grid.Width));
        const auto row = static_cast<int32_t>(i / static_cast<size_t>(grid.Width)) - 2;
        grid.Cells[i] = field.CellAt(column, row).Kind;
    }
    return grid;
}

std::optional<CodeSize> SizeOfFieldCode(std::string_view code) {
    if (!code.empty() && code[0] == 'A') return CodeSize{6, 14};
    if (code.size() < 3 || code[0] != 'B') return std::nullopt;
    const int32_t width = ValueOfChar(static_cast<unsigned char>(code[1]));
    const int32_t rows = ValueOfChar(static_cast<unsigned char>(code[2]));
    if (width < 0 || rows < 0) return std::nullopt;
    // Rows run from 3 (height 1) to 66 (height 64), so their low 6 bits name each once.
    return CodeSize{width == 0 ? 64 : width, rows < 3 ? rows + 64 : rows};
}

size_t EncodeFieldCode(const CodeGrid& grid, std::string& text) {
    return EncodeCells(grid.Width, grid.Rows, grid.Cells.data(), grid.Cells.size(), text);
}

size_t EncodeFieldCodeKinds(int32_t width, int32_t rows, const uint8_t* kinds, std::string& text) {
    return EncodeCells(width, rows, kinds, static_cast<size_t>(width) * static_cast<size_t>(rows), text);
}

bool DecodeFieldCode(CodeGrid& grid, std::string_view text) {
    uint32_t usedColours = 0;
    if (!DecodeCells(grid.Cells.data(), grid.Cells.size(), text, usedColours)) return false;

    // The colours present take the first slots, in ascending order.
    bool used[5];
    for (size_t c = 0; c < 5; ++c) used[c] = (usedColours >> c) & 1u;
    grid.Order = {0, 1, 2, 3, 4};
    for (size_t s = 0; s < 5; ++s) {
        if (used[s]) continue;
        for (size_t t = s + 1; t < 5; ++t) {
            if (used[t]) {
                std::swap(grid.Order[s], grid.Order[t]);
                used[s] = true;
                used[t] = false;
                break;
            }
        }
    }
    return true;
}

bool DecodeFieldCodeKinds(uint8_t* kinds, size_t count, std::string_view text) {
    uint32_t usedColours = 0;
    return DecodeCells(kinds, count, text, usedColours);
}

std::optional<std::string_view> CodeInClipboardText(std::string_view text) {
    const size_t end = text.find('\0');
    if (end != std::string_view::npos) text = text.substr(0, end);
    const size_t open = text.find('[');
    if (open == std::string_view::npos) return std::nullopt;
    std::string_view code = text.substr(open + 1);
    const size_t close = code.find(']');
    if (close != std::string_view::npos) code = code.substr(0, close);
    if (code.empty()) return std::nullopt;
    return code;
}

bool CopyFieldCode(const Field& field, Platform::Clipboard& clipboard) {
    std::string code;
    EncodeFieldCode(GridOfField(field), code);
    return clipboard.PutText("[" + code + "]");
}
