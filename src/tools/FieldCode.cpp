// The field code: the kinds of every cell, hidden rows included, packed as variable-length
// bit codes into the URL-safe base64 alphabet. Reading goes backwards from the terminator
// bit, so a code needs neither a cell count nor the position of its first cell.
#include "tools/FieldCode.h"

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

// No code is a suffix of another, which is what lets the reader go backwards.
// clang-format off
BitCode CodeOfKind(int32_t kind) {
    switch (kind) {
        case CellKind::Wall: return {0b1111, 4};
        case CellKind::Garbage: return {0b110, 3};
        case CellKind::Stone: return {0b0111, 4};
        case 4: return {0b001, 3};
        case 5: return {0b010, 3};
        case 6: return {0b011, 3};
        case 7: return {0b100, 3};
        case 8: return {0b101, 3};
        default: return {0b000, 3};  // Empty, and anything that is no kind
    }
}
// clang-format on

// Collects bits most significant first and emits one alphabet character per six.
class CodeWriter {
  public:
    explicit CodeWriter(std::string& text) : Text(text) {}

    void Put(uint32_t bits, int32_t length) {
        for (int32_t i = length - 1; i >= 0; --i) {
            Group = (Group << 1) | ((bits >> i) & 1u);
            if (++GroupBits == 6) {
                Text.push_back(Alphabet[Group]);
                Group = 0;
                GroupBits = 0;
            }
        }
    }
    // Zero bits up to the next character boundary.
    void Finish() {
        if (GroupBits > 0) Put(0, 6 - GroupBits);
    }

  private:
    std::string& Text;
    uint32_t Group = 0;
    int32_t GroupBits = 0;
};

// Alphabet value of a character, or -1.
int32_t ValueOfChar(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

// Kind of a code value read backwards: 0..6 from three bits, 7 and 15 from four.
// clang-format off
int32_t KindOfCodeValue(int32_t value) {
    switch (value) {
        case 1: return 4;
        case 2: return 5;
        case 3: return 6;
        case 4: return 7;
        case 5: return 8;
        case 6: return CellKind::Garbage;
        case 7: return CellKind::Stone;
        case 15: return CellKind::Wall;
        default: return CellKind::Empty;
    }
}
// clang-format on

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

    std::vector<uint8_t> bits(6 * length);
    for (size_t i = 0; i < length; ++i) {
        const int32_t value = ValueOfChar(static_cast<unsigned char>(text[i]));
        if (value < 0) return false;
        for (int32_t b = 0; b < 6; ++b) bits[6 * i + static_cast<size_t>(b)] = (value >> (5 - b)) & 1;
    }

    size_t terminator = bits.size();
    while (terminator > 0 && bits[terminator - 1] == 0) --terminator;
    if (terminator == 0) return false;  // no 1 bit at all
    --terminator;
    if (terminator < 6) return false;  // the terminator inside the size flag

    size_t start = 0;
    if (text[0] == 'A') {
        start = StandardStart;
    } else if (text[0] == 'B') {
        start = SizedStart;  // the size bits are not read: the cells fill the current grid
    } else {
        return false;
    }

    // A malformed code may make the reader look below start; those bits are taken as they
    // are. Below index 0 there is nothing, which reads as 0.
    auto bit = [&bits](std::ptrdiff_t index) -> int32_t {
        return index >= 0 ? bits[static_cast<size_t>(index)] : 0;
    };
    bool used[5] = {false, false, false, false, false};
    auto p = static_cast<std::ptrdiff_t>(terminator) - 1;
    auto k = static_cast<std::ptrdiff_t>(grid.Cells.size()) - 1;
    while (p >= static_cast<std::ptrdiff_t>(start) && k >= 0) {
        int32_t value = bit(p) + 2 * bit(p - 1) + 4 * bit(p - 2);
        if (value <= 6) {
            p -= 3;
        } else {
            value = bit(p - 3) == 1 ? 15 : 7;
            p -= 4;
        }
        grid.Cells[static_cast<size_t>(k)] = KindOfCodeValue(value);
        if (value >= 1 && value <= 5) used[value - 1] = true;
        --k;
    }

    // The colours present take the first slots, in ascending order.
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
