// The field code: the kinds of every cell, hidden rows included, packed as variable-length
// bit codes into the URL-safe base64 alphabet. Reading goes backwards from the terminator
// bit, so a code needs neither a cell count nor the position of its first cell.
#include "tools/FieldCode.h"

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

BitCode CodeOfKind(int32_t kind) {
    return kind >= 0 && kind <= 8 ? KindCodes[kind] : BitCode{0b000, 3};  // anything that is no kind: Empty
}

// Collects bits most significant first and emits one alphabet character per six.
class CodeWriter {
  public:
    explicit CodeWriter(std::string& text) : Text(text) {}

    // length is 1 to 6; bits holds nothing above it.
    void Put(uint32_t bits, int32_t length) {
        // The characters are written nine at a time: a test per cell would be a guess on
        // random positions.
        Pending = (Pending << length) | bits;
        PendingBits += length;
        if (PendingBits >= 54) Drain();
    }
    // Zero bits up to the next character boundary, and everything written.
    void Finish() {
        Drain();
        if (PendingBits > 0) {
            Pending <<= 6 - PendingBits;
            PendingBits = 6;
            Drain();
        }
    }

  private:
    void Drain() {
        while (PendingBits >= 6) {
            PendingBits -= 6;
            Text.push_back(Alphabet[(Pending >> PendingBits) & 63u]);
        }
    }

    std::string& Text;
    uint64_t Pending = 0;  // the low PendingBits bits wait, at most 59
    int32_t PendingBits = 0;
};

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
    uint8_t Colour[2];  // ColourBitOfCodeValue
};
struct CellPairTable {
    constexpr CellPairTable() {
        for (uint32_t bits = 0; bits < 256; ++bits) {
            uint32_t rest = bits;
            for (size_t i = 0; i < 2; ++i) {
                const uint32_t three = rest & 7u;
                const uint32_t value = three < 7 ? three : (rest >> 3) & 1u ? 15 : 7;
                const uint32_t length = three < 7 ? 3 : 4;
                Pairs[bits].Length[i] = static_cast<uint8_t>(length);
                Pairs[bits].Kind[i] = static_cast<uint8_t>(KindOfCodeValue[value]);
                Pairs[bits].Colour[i] = static_cast<uint8_t>(ColourBitOfCodeValue[value]);
                rest >>= length;
            }
        }
    }
    CellPair Pairs[256] = {};
};
constexpr CellPairTable CellPairs;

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
    text.clear();
    CodeWriter writer(text);
    if (grid.Width == 6 && grid.Rows == 14) {
        writer.Put(0, 6);
    } else {
        writer.Put(1, 6);
        writer.Put(static_cast<uint32_t>(grid.Width) & 63u, 6);
        writer.Put(static_cast<uint32_t>(grid.Rows) & 63u, 6);
    }
    size_t first = 0;
    while (first < grid.Cells.size() && grid.Cells[first] == CellKind::Empty) ++first;
    for (size_t i = first; i < grid.Cells.size(); ++i) {
        const BitCode code = CodeOfKind(grid.Cells[i]);
        writer.Put(code.Bits, code.Length);
    }
    writer.Put(1, 1);  // terminator
    writer.Finish();
    return text.size();
}

bool DecodeFieldCode(CodeGrid& grid, std::string_view text) {
    // The text is read as a C string: it ends at the first NUL. Counting stops at the
    // length limit, so a huge text costs no more than a long code.
    size_t length = 0;
    while (length < text.size() && length < MaxCodeLength && text[length] != '\0') ++length;
    if (length >= MaxCodeLength || length < 2) return false;

    // Every character must be in the alphabet; the terminator is the last 1 bit, in the
    // last character that is not 'A'.
    size_t last = length;  // index of that character, length for none
    for (size_t i = 0; i < length; ++i) {
        const int32_t value = ValueOfChar(static_cast<unsigned char>(text[i]));
        if (value < 0) return false;
        if (value != 0) last = i;
    }
    if (last == length) return false;  // no 1 bit at all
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
    uint32_t usedColours = 0;  // bit c: colour c (code value c + 1) was read
    auto k = static_cast<std::ptrdiff_t>(grid.Cells.size()) - 1;
    while (p >= static_cast<std::ptrdiff_t>(start) && k >= 0) {
        if (held < 8) {
            // Up to nine characters at once, so that this branch is rarely taken.
            while (held <= 64 - 6) {
                window |= static_cast<uint64_t>(next >= 0 ? valueAt(static_cast<size_t>(next)) : 0) << held;
                held += 6;
                --next;
            }
        }
        const CellPair& pair = CellPairs.Pairs[window & 255u];
        for (size_t i = 0; i < 2; ++i) {
            if (i == 1 && (p < static_cast<std::ptrdiff_t>(start) || k < 0)) break;
            grid.Cells[static_cast<size_t>(k)] = pair.Kind[i];
            usedColours |= pair.Colour[i];
            window >>= pair.Length[i];
            held -= pair.Length[i];
            p -= pair.Length[i];
            --k;
        }
    }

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
