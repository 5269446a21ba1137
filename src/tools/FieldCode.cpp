// The field code: the kinds of every cell, hidden rows included, packed as variable-length
// bit codes into the URL-safe base64 alphabet. Reading goes backwards from the terminator
// bit, so a code needs neither a cell count nor the position of its first cell.
#include "tools/FieldCode.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <utility>

#include "field/Cell.h"
#include "field/Field.h"
#include "platform/Platform.h"

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Texts this long or longer are no code: the longest real one (64 x 66 cells of four-bit
// kinds) has 2820 characters.
constexpr size_t MaxCodeLength = 5000;

// Index 0 / 18 of the bit string: where the cells begin after the size flag.
constexpr size_t StandardStart = 6;
constexpr size_t SizedStart = 18;

struct BitCode {
    uint32_t Bits;
    int32_t Length;
};

// No code is a suffix of another, which is what lets the reader go backwards. Tables rather
// than switches: on random positions the kinds come in no order a branch could learn.
constexpr BitCode KindCodes[9] = {
    {0b000, 3},                                                   // Empty
    {0b1111, 4},                                                  // Wall
    {0b110, 3},                                                   // Garbage
    {0b0111, 4},                                                  // Stone
    {0b001, 3},  {0b010, 3}, {0b011, 3}, {0b100, 3}, {0b101, 3},  // colours 4..8
};

// Collects bits most significant first and emits one alphabet character per six, into a
// buffer that holds the longest code.
class CodeWriter {
  public:
    // length is 1 to 8; bits holds nothing above it.
    void Put(uint32_t bits, int32_t length) {
        // The characters are written nine at a time: a test per cell would be a guess on
        // random positions.
        Pending = (Pending << length) | bits;
        PendingBits += length;
        if (PendingBits >= 54) DrainNine();
    }
    // Zero bits up to the next character boundary, and the code into text.
    void Finish(std::string& text) {
        if (PendingBits % 6 != 0) {
            const int32_t pad = 6 - PendingBits % 6;
            Pending <<= pad;
            PendingBits += pad;
        }
        while (PendingBits >= 6) Emit();
        text.assign(Buffer, Length);
    }

  private:
    void Emit() {
        PendingBits -= 6;
        Buffer[Length++] = Alphabet[(Pending >> PendingBits) & 63u];
    }
    void DrainNine() {
        for (int32_t i = 0; i < 9; ++i) Emit();
    }

    // 18 bits of size flag and sizes, 4 bits for each of 64 x 66 cells and the terminator.
    char Buffer[(18 + 4 * 64 * 66 + 1 + 5) / 6];
    size_t Length = 0;
    uint64_t Pending = 0;  // the low PendingBits bits wait, at most 61
    int32_t PendingBits = 0;
};

// The codes of two cells in a row, the first in the high bits: one lookup per two cells.
struct PairCodeTable {
    constexpr PairCodeTable() {
        for (size_t a = 0; a < 9; ++a) {
            for (size_t b = 0; b < 9; ++b) {
                Codes[a * 9 + b] = {KindCodes[a].Bits << KindCodes[b].Length | KindCodes[b].Bits,
                                    KindCodes[a].Length + KindCodes[b].Length};
            }
        }
    }
    BitCode Codes[81] = {};
};
constexpr PairCodeTable PairCodes;

// A cell's kind as the code has it: anything that is no kind is Empty.
template <class Cell>
uint32_t CodedKind(Cell cell) {
    const auto kind = static_cast<uint32_t>(cell);
    return kind <= 8 ? kind : 0;
}

template <class Cell>
size_t EncodeCells(int32_t width, int32_t rows, const Cell* cells, size_t count, std::string& text) {
    CodeWriter writer;
    if (width == 6 && rows == 14) {
        writer.Put(0, 6);
    } else {
        writer.Put(1, 6);
        writer.Put(static_cast<uint32_t>(width) & 63u, 6);
        writer.Put(static_cast<uint32_t>(rows) & 63u, 6);
    }
    size_t i = 0;
    while (i < count && cells[i] == CellKind::Empty) ++i;
    for (; i + 1 < count; i += 2) {
        const BitCode code = PairCodes.Codes[CodedKind(cells[i]) * 9 + CodedKind(cells[i + 1])];
        writer.Put(code.Bits, code.Length);
    }
    if (i < count) {
        const BitCode code = KindCodes[CodedKind(cells[i])];
        writer.Put(code.Bits, code.Length);
    }
    writer.Put(1, 1);  // terminator
    writer.Finish(text);
    return text.size();
}

// Alphabet value of every byte, -1 for those outside the alphabet: a table, since the
// characters of a code come in no order a branch could learn.
struct ValueTable {
    constexpr ValueTable() {
        for (int8_t& value : Values) value = -1;
        for (int32_t i = 0; i < 64; ++i)
            Values[static_cast<unsigned char>(Alphabet[i])] = static_cast<int8_t>(i);
    }
    int8_t Values[256] = {};
};
constexpr ValueTable CharValues;

// Alphabet value of a character, or -1.
int32_t ValueOfChar(unsigned char c) {
    return CharValues.Values[c];
}

// Kind of a code value read backwards: 0..6 from three bits, 7 and 15 from four.
constexpr uint32_t ColourBitOfCodeValue[16] = {0, 1, 2, 4, 8, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr int32_t KindOfCodeValue[16] = {
    CellKind::Empty, 4, 5, 6, 7, 8, CellKind::Garbage, CellKind::Stone, 0, 0, 0, 0, 0, 0, 0, CellKind::Wall,
};

// The next two cells of eight bits read backwards (bit 0 the first): the first code is three
// bits, or four after 111, and the second fits in what is left. One lookup per two cells
// keeps the reader's chain of dependent steps short.
struct CellPair {
    uint8_t Length[2];
    uint8_t Kind[2];
    uint8_t Colour;   // ColourBitOfCodeValue of the first
    uint8_t Colours;  // of both
    uint8_t Both;     // Length[0] + Length[1]
};
struct CellPairTable {
    constexpr CellPairTable() {
        for (uint32_t bits = 0; bits < 256; ++bits) {
            uint32_t rest = bits;
            CellPair& pair = Pairs[bits];
            for (size_t i = 0; i < 2; ++i) {
                const uint32_t three = rest & 7u;
                const uint32_t value = three < 7 ? three : (rest >> 3) & 1u ? 15 : 7;
                const uint32_t length = three < 7 ? 3 : 4;
                pair.Length[i] = static_cast<uint8_t>(length);
                pair.Kind[i] = static_cast<uint8_t>(KindOfCodeValue[value]);
                if (i == 0) pair.Colour = static_cast<uint8_t>(ColourBitOfCodeValue[value]);
                pair.Colours = static_cast<uint8_t>(pair.Colours | ColourBitOfCodeValue[value]);
                rest >>= length;
            }
            pair.Both = static_cast<uint8_t>(pair.Length[0] + pair.Length[1]);
        }
    }
    CellPair Pairs[256] = {};
};
constexpr CellPairTable CellPairs;

// Fills count cells (zero on entry) from the code; false when the text is no code. Bit c of
// usedColours: colour c (code value c + 1) was read.
template <class Cell>
bool DecodeCells(Cell* cells, size_t count, std::string_view text, uint32_t& usedColours) {
    // The text is read as a C string: it ends at the first NUL. Reading stops at the length
    // limit, so a huge text costs no more than a long code. Every character must be in the
    // alphabet; the terminator is the last 1 bit, in the last character that is not 'A'.
    const size_t end = std::min(text.size(), MaxCodeLength);
    size_t length = 0;
    size_t last = end;  // index of that character, end for none
    int32_t outside = 0;
    for (; length < end && text[length] != '\0'; ++length) {
        const int32_t value = ValueOfChar(static_cast<unsigned char>(text[length]));
        outside |= value;
        last = value != 0 ? length : last;
    }
    if (length >= MaxCodeLength || length < 2) return false;
    if (outside < 0) return false;
    if (last == end) return false;  // no 1 bit at all
    const auto valueAt = [&text](size_t i) {
        return static_cast<uint32_t>(ValueOfChar(static_cast<unsigned char>(text[i])));
    };
    // Bit b of the string is bit 5 - b % 6 of character b / 6.
    const uint32_t lastValue = valueAt(last);
    const size_t terminator = 6 * last + 5 - static_cast<size_t>(std::countr_zero(lastValue));
    if (terminator < 6) return false;  // the terminator inside the size flag

    size_t start = 0;
    if (text[0] == 'A') {
        start = StandardStart;
    } else if (text[0] == 'B') {
        start = SizedStart;  // the size bits are not read: the cells fill the current grid
    } else {
        return false;
    }

    // The bits are read backwards from the one before the terminator. Window holds the next
    // ones, bit 0 the next to read (bit p, then p - 1, ...): a character's value taken whole
    // gives its six bits in that order. A malformed code may make the reader look below
    // start; those bits are taken as they are. Below index 0 there is nothing, which reads
    // as 0.
    auto p = static_cast<std::ptrdiff_t>(terminator) - 1;
    const auto first = static_cast<std::ptrdiff_t>(start);
    uint64_t window = 0;
    int32_t held = 0;
    std::ptrdiff_t next = static_cast<std::ptrdiff_t>(last);  // the character to take next
    if (p >= 0) {
        const auto inLast = static_cast<int32_t>(p % 6) + 1;  // bits of p's character up to p
        next = p / 6;
        window = valueAt(static_cast<size_t>(next)) >> (6 - inLast);
        held = inLast;
        --next;
    }
    uint32_t colours = 0;
    auto k = static_cast<std::ptrdiff_t>(count) - 1;
    while (p >= first && k >= 0) {
        if (held < 8) {
            // Up to nine characters at once, so that this branch is rarely taken.
            while (held <= 64 - 6) {
                window |= static_cast<uint64_t>(next >= 0 ? valueAt(static_cast<size_t>(next)) : 0) << held;
                held += 6;
                --next;
            }
        }
        const CellPair& pair = CellPairs.Pairs[window & 255u];
        cells[k] = static_cast<Cell>(pair.Kind[0]);
        // The second cell is read while bits and cells are left after the first: until the
        // code's last cell, always.
        if (k >= 1 && p - pair.Length[0] >= first) {
            cells[k - 1] = static_cast<Cell>(pair.Kind[1]);
            colours |= pair.Colours;
            window >>= pair.Both;
            held -= pair.Both;
            p -= pair.Both;
            k -= 2;
        } else {
            colours |= pair.Colour;
            window >>= pair.Length[0];
            held -= pair.Length[0];
            p -= pair.Length[0];
            --k;
        }
    }
    usedColours = colours;
    return true;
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
