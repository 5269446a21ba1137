// The field code's format, for every reader and writer of it: the alphabet, the size flag,
// the bit codes of the kinds, and the writer and reader themselves. The writer takes the cells
// from a source and the reader hands each cell to a sink, so that a position goes straight
// between the code and any form of it (a grid, byte cells, a Board's planes).
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "field/Cell.h"

namespace FieldCodeFormat {

inline constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Texts this long or longer are no code: the longest real one (64 x 66 cells of four-bit
// kinds) has 2820 characters.
inline constexpr size_t MaxCodeLength = 5000;

// Index 0 / 18 of the bit string: where the cells begin after the size flag.
inline constexpr size_t StandardStart = 6;
inline constexpr size_t SizedStart = 18;

struct BitCode {
    uint32_t Bits;
    int32_t Length;
};

// No code is a suffix of another, which is what lets the reader go backwards. Tables rather
// than switches: on random positions the kinds come in no order a branch could learn.
inline constexpr BitCode KindCodes[9] = {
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
inline constexpr PairCodeTable PairCodes;

// Writes the code of a field of width x rows whose cells, from its first one that is not
// Empty on, source.Next() gives in order: cells of them, the last ones of the field. Returns
// the code's length.
template <class Source>
size_t WriteFieldCodeCells(int32_t width, int32_t rows, size_t cells, Source& source, std::string& text) {
    CodeWriter writer;
    if (width == 6 && rows == 14) {
        writer.Put(0, 6);
    } else {
        writer.Put(1, 6);
        writer.Put(static_cast<uint32_t>(width) & 63u, 6);
        writer.Put(static_cast<uint32_t>(rows) & 63u, 6);
    }
    for (size_t pairs = cells / 2; pairs > 0; --pairs) {
        const uint32_t first = source.Next();
        const BitCode code = PairCodes.Codes[first * 9 + source.Next()];
        writer.Put(code.Bits, code.Length);
    }
    if (cells % 2 != 0) {
        const BitCode code = KindCodes[source.Next()];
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
inline constexpr ValueTable CharValues;

// Alphabet value of a character, or -1.
inline int32_t ValueOfChar(unsigned char c) {
    return CharValues.Values[c];
}

// Kind of a code value read backwards: 0..6 from three bits, 7 and 15 from four.
inline constexpr uint32_t ColourBitOfCodeValue[16] = {0, 1, 2, 4, 8, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
inline constexpr int32_t KindOfCodeValue[16] = {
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
inline constexpr CellPairTable CellPairs;

// Reads the cells of a code backwards, from the last cell (index count - 1) toward the first:
// sink.Put(k, kind) for each cell k that the code holds, in falling order of k, each k once.
// Cells the code does not reach are not put. False when the text is no code. Bit c of
// usedColours: colour c (code value c + 1) was read.
template <class Sink>
bool ReadFieldCodeCells(Sink& sink, size_t count, std::string_view text, uint32_t& usedColours) {
    // The text is read as a C string: it ends at the first NUL. Reading stops at the length
    // limit, so a huge text costs no more than a long code. Every character must be in the
    // alphabet; the terminator is the last 1 bit, in the last character that is not 'A'.
    const size_t end = std::min(text.size(), MaxCodeLength);
    const size_t nul = text.substr(0, end).find('\0');
    const size_t length = nul == std::string_view::npos ? end : nul;
    if (length >= MaxCodeLength || length < 2) return false;
    // Every character's value, four at a time: the table gives -1 outside the alphabet.
    int32_t outside = 0;
    size_t i = 0;
    for (; i + 4 <= length; i += 4) {
        outside |= ValueOfChar(static_cast<unsigned char>(text[i])) |
                   ValueOfChar(static_cast<unsigned char>(text[i + 1])) |
                   ValueOfChar(static_cast<unsigned char>(text[i + 2])) |
                   ValueOfChar(static_cast<unsigned char>(text[i + 3]));
    }
    for (; i < length; ++i) outside |= ValueOfChar(static_cast<unsigned char>(text[i]));
    if (outside < 0) return false;
    size_t last = length;  // one past the last character that is not 'A' (value 0)
    while (last > 0 && text[last - 1] == Alphabet[0]) --last;
    if (last == 0) return false;  // no 1 bit at all
    --last;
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
    // Up to nine characters at once, so that a refill is rarely needed.
    const auto refill = [&] {
        while (held <= 64 - 6) {
            window |= static_cast<uint64_t>(next >= 0 ? valueAt(static_cast<size_t>(next)) : 0) << held;
            held += 6;
            --next;
        }
    };
    // Four cells at a time while four are left and every one of them starts at or above
    // first: two pairs take at most 16 bits, and the fourth cell starts at most 12 bits on.
    while (k >= 3 && p >= first + 12) {
        if (held < 16) refill();
        const CellPair& one = CellPairs.Pairs[window & 255u];
        const CellPair& two = CellPairs.Pairs[(window >> one.Both) & 255u];
        sink.Put(k, one.Kind[0]);
        sink.Put(k - 1, one.Kind[1]);
        sink.Put(k - 2, two.Kind[0]);
        sink.Put(k - 3, two.Kind[1]);
        colours |= one.Colours | two.Colours;
        const int32_t both = one.Both + two.Both;
        window >>= both;
        held -= both;
        p -= both;
        k -= 4;
    }
    while (p >= first && k >= 0) {
        if (held < 8) refill();
        const CellPair& pair = CellPairs.Pairs[window & 255u];
        sink.Put(k, pair.Kind[0]);
        // The second cell is read while bits and cells are left after the first: until the
        // code's last cell, always.
        if (k >= 1 && p - pair.Length[0] >= first) {
            sink.Put(k - 1, pair.Kind[1]);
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

}  // namespace FieldCodeFormat

using FieldCodeFormat::ReadFieldCodeCells;
using FieldCodeFormat::WriteFieldCodeCells;
