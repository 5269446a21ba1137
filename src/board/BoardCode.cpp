// A field code read straight into a Board's planes and written straight from them, with no
// cells in between.
#include <bit>
#include <cstddef>
#include <string>

#include "board/Board.h"
#include "board/BoardCompact.h"
#include "board/BoardPlanes.h"
#include "tools/FieldCodeFormat.h"

namespace {

// Takes the cells as the reader gives them, from the last one backwards: row by row from
// the bottom, each row from its right end. Visible cells go into one word per column and
// kind, the hidden rows into their bytes.
struct PlaneSink {
    uint64_t (*Kinds)[CellKind::LastColour + 1];  // by stored column (x + 1)
    uint8_t (*Hidden)[2];
    int32_t Width;
    int32_t Column;       // stored column of the next cell
    uint64_t Bit;         // its row's bit; 0 in the hidden rows
    int32_t HiddenRow;    // 1 for row -1, 0 for row -2, once Bit is 0

    void Put(std::ptrdiff_t, uint32_t kind) {
        if (Bit != 0) {
            Kinds[Column][kind] |= Bit;
        } else {
            Hidden[Column][HiddenRow] = static_cast<uint8_t>(kind);
        }
        if (--Column == 0) {
            Column = Width;
            if (Bit != 0) {
                Bit >>= 1;
            } else {
                --HiddenRow;
            }
        }
    }
};

// The visible cells row by row, from a given one on, for the code writer: the kinds of
// eight rows of each column are spread into the bytes of a word at once, and each cell is
// then a byte of its column's word.
class PlaneSource {
  public:
    PlaneSource(const KindBits* columns, int32_t width, int32_t x, int32_t y) : Columns(columns), Width(width), X(x) {
        Fill(y);
    }

    uint32_t Next() {
        const auto kind = static_cast<uint32_t>((Block[X] >> Shift) & 255u);
        if (++X == Width) {
            X = 0;
            Shift += 8;
            if (Shift == 64) Fill(Row + 8);
        }
        return kind;
    }

  private:
    void Fill(int32_t row) {
        Row = row;
        Shift = 0;
        if (row >= 64) return;  // past the last row: nothing more is asked for
        for (int32_t x = 0; x < Width; ++x) Block[x] = Columns[x].Bytes(row);
    }

    const KindBits* Columns;
    int32_t Width;
    int32_t X;
    int32_t Row = 0;    // of Block's first byte
    int32_t Shift = 0;  // of the current row's byte
    uint64_t Block[Board::MaxWidth];
};

// The reader's cells as each column's nibbles (BoardCompact::ColumnNibbles): row by row from
// the bottom, each row from its right end.
struct NibbleSink {
    uint64_t* Nibbles;
    int32_t Width;
    int32_t Column;  // of the next cell
    int Shift;       // of its row's nibble: row -2 is 0

    void Put(std::ptrdiff_t, uint32_t kind) {
        Nibbles[Column] |= static_cast<uint64_t>(BoardCompact::CompactBits[kind]) << Shift;
        if (--Column < 0) {
            Column = Width - 1;
            Shift -= 4;
        }
    }
};

// The compact layout's cells in order from a given one, for the code writer: each column's
// nibbles (BoardCompact::ColumnNibbles), one row of them after another.
struct NibbleSource {
    const uint64_t* Nibbles;
    int32_t Width;
    int32_t X;
    int Shift;  // of the row's nibble

    uint32_t Next() {
        const auto bits = static_cast<uint32_t>((Nibbles[X] >> Shift) & 15u);
        if (++X == Width) {
            X = 0;
            Shift += 4;
        }
        return static_cast<uint32_t>((BoardCompact::KindOfNibble >> (4 * bits)) & 15u);
    }
};

// Cells of kinds 0..8 in order, for the code writer.
struct ByteSource {
    const uint8_t* At;
    uint32_t Next() { return *At++; }
};

}  // namespace

size_t Board::ToCode(std::string& text) const {
    if (!Compact) return CodeOfPlanes(*Large, Columns, Rows, text);
    uint64_t nibbles[BoardCompact::MaxWidth];
    BoardCompact::ColumnNibbles(Words, Columns, nibbles);
    // The first cell that is not Empty, row by row from row -2.
    const int32_t rows = Rows + 2;
    const auto count = static_cast<size_t>(Columns) * static_cast<size_t>(rows);
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t x = 0; x < Columns; ++x) {
            if (((nibbles[x] >> (4 * r)) & 15u) == 0) continue;
            NibbleSource source{nibbles, Columns, x, 4 * r};
            const size_t first = static_cast<size_t>(r) * static_cast<size_t>(Columns) + static_cast<size_t>(x);
            return WriteFieldCodeCells(Columns, rows, count - first, source, text);
        }
    }
    NibbleSource none{nibbles, Columns, 0, 0};
    return WriteFieldCodeCells(Columns, rows, 0, none, text);
}

size_t Board::CodeOfPlanes(const Planes& planes, int32_t fieldWidth, int32_t rows, std::string& text) {
    const auto width = static_cast<size_t>(fieldWidth);
    const size_t count = width * static_cast<size_t>(rows + 2);
    uint32_t hidden = 0;
    for (int32_t x = 1; x <= fieldWidth; ++x) hidden |= static_cast<uint32_t>(planes.Hidden[x][0] | planes.Hidden[x][1]);
    if (hidden != 0) {
        // Something in the hidden rows (rare once a position has settled): through the cells.
        uint8_t kinds[MaxKinds];
        StorePlanes(planes, fieldWidth, rows, kinds);
        size_t i = 0;
        while (i < count && kinds[i] == CellKind::Empty) ++i;
        ByteSource bytes{kinds + i};
        return WriteFieldCodeCells(fieldWidth, rows + 2, count - i, bytes, text);
    }
    KindBits columns[MaxWidth];
    uint64_t taken = 0;
    for (int32_t x = 0; x < fieldWidth; ++x) {
        columns[x] = KindBitsOf(planes.Cells[x + 1].Planes);
        taken |= columns[x].Taken();
    }
    if (taken == 0) {
        PlaneSource none(columns, fieldWidth, 0, 64);
        return WriteFieldCodeCells(fieldWidth, rows + 2, 0, none, text);
    }
    // The first cell that is not Empty: the first column with a piece in the top row taken.
    const int32_t row = std::countr_zero(taken);
    int32_t x = 0;
    while ((columns[x].Taken() >> row & 1u) == 0) ++x;
    const size_t first = (static_cast<size_t>(row) + 2) * width + static_cast<size_t>(x);
    PlaneSource source(columns, fieldWidth, x, row);
    return WriteFieldCodeCells(fieldWidth, rows + 2, count - first, source, text);
}

std::optional<Board> Board::FromCode(std::string_view code, int32_t width, int32_t rows,
                                     int32_t connections) {
    if (width < 1 || width > MaxWidth || rows < 3 || rows > MaxHeight + 2) return std::nullopt;
    std::optional<Board> result(std::in_place, width, rows - 2, connections);
    Board& board = *result;
    uint32_t colours = 0;
    const auto count = static_cast<size_t>(width) * static_cast<size_t>(rows);
    if (board.Compact) {
        uint64_t nibbles[BoardCompact::MaxWidth] = {};
        NibbleSink sink{nibbles, width, width - 1, 4 * (rows - 1)};
        if (!ReadFieldCodeCells(sink, count, code, colours)) return std::nullopt;
        BoardCompact::NibbleWords(nibbles, width, board.Words);
        return result;
    }
    Planes& planes = *board.Large;
    uint64_t kinds[StoredColumns][CellKind::LastColour + 1];
    std::fill_n(&kinds[0][0], static_cast<size_t>(width + 1) * (CellKind::LastColour + 1), uint64_t{0});
    PlaneSink sink{kinds, planes.Hidden, width, width, uint64_t{1} << (rows - 3), 1};
    if (!ReadFieldCodeCells(sink, count, code, colours)) return std::nullopt;
    const uint64_t visible = board.VisibleMask();
    for (int32_t x = 1; x <= width; ++x) {
        for (int32_t kind = CellKind::Wall; kind <= CellKind::LastColour; ++kind) {
            planes.Cells[x].Planes[PlaneOfKind(kind)] = kinds[x][kind];
        }
        planes.Unsearched[x] = visible;
    }
    return result;
}
