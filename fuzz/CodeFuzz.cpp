// The field-code decoder alone, at every grid size from 1 x 1 to 64 x 66: the first two
// bytes choose the grid, the rest is the text. Whatever the text, decoding must stay inside
// it and the grid and read what a plain bit-by-bit reading reads; an accepted code must give
// valid kinds and the colour order of the colours present, and its cells must come back
// unchanged through the encoder, whose code names the grid's size. The decoder and encoder of
// byte cells, and the reading into a Board, must agree with them.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/Board.h"
#include "cli/CodeLine.h"
#include "field/Cell.h"
#include "tools/FieldCode.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// The decoding written plainly, one bit at a time: the reference that the decoder's faster
// reading must match on every text and grid.
bool ReferenceDecode(CodeGrid& grid, std::string_view text) {
    size_t length = 0;
    while (length < text.size() && length < 5000 && text[length] != '\0') ++length;
    if (length >= 5000 || length < 2) return false;
    constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::vector<int32_t> bits(6 * length);
    for (size_t i = 0; i < length; ++i) {
        const size_t value = Alphabet.find(text[i]);
        if (value == std::string_view::npos) return false;
        for (size_t b = 0; b < 6; ++b) bits[6 * i + b] = static_cast<int32_t>((value >> (5 - b)) & 1);
    }
    ptrdiff_t t = static_cast<ptrdiff_t>(bits.size()) - 1;
    while (t >= 0 && bits[static_cast<size_t>(t)] == 0) --t;
    if (t < 6) return false;
    if (text[0] != 'A' && text[0] != 'B') return false;
    const ptrdiff_t start = text[0] == 'A' ? 6 : 18;
    const auto bit = [&bits](ptrdiff_t i) { return i >= 0 ? bits[static_cast<size_t>(i)] : 0; };
    const int32_t kinds[16] = {0, 4, 5, 6, 7, 8, 2, 3, 0, 0, 0, 0, 0, 0, 0, 1};
    bool used[5] = {false, false, false, false, false};
    ptrdiff_t p = t - 1;
    for (ptrdiff_t k = static_cast<ptrdiff_t>(grid.Cells.size()) - 1; p >= start && k >= 0; --k) {
        int32_t value = bit(p) + 2 * bit(p - 1) + 4 * bit(p - 2);
        if (value <= 6) {
            p -= 3;
        } else {
            value = bit(p - 3) == 1 ? 15 : 7;
            p -= 4;
        }
        grid.Cells[static_cast<size_t>(k)] = kinds[value];
        if (value >= 1 && value <= 5) used[value - 1] = true;
    }
    grid.Order = {0, 1, 2, 3, 4};
    for (size_t s = 0; s < 5; ++s) {
        if (used[s]) continue;
        for (size_t u = s + 1; u < 5; ++u) {
            if (used[u]) {
                std::swap(grid.Order[s], grid.Order[u]);
                used[s] = true;
                used[u] = false;
                break;
            }
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int32_t width = 1 + data[0] % 64;
    const int32_t rows = 1 + data[1] % 66;
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    // The line reader of morv-cli must find the same code in the text fed in two pieces.
    CodeLine whole;
    whole.Take(text);
    CodeLine split;
    split.Take(text.substr(0, text.size() / 3));
    split.Take(text.substr(text.size() / 3));
    Check(whole.Code() == split.Code() && whole.Echo() == split.Echo());
    // The quick reading of a bracketed code, where it answers and decodes, finds the same
    // code; where it does not decode, neither does the full reading's.
    if (const std::optional<std::string_view> quick = CodeLine::BracketedCode(text)) {
        CodeGrid quickGrid(width, rows);
        CodeGrid wholeGrid(width, rows);
        if (DecodeFieldCode(quickGrid, *quick)) {
            Check(quick == whole.Code());
        } else {
            Check(!whole.Code() || !DecodeFieldCode(wholeGrid, *whole.Code()));
        }
    }
    (void)SizeOfFieldCode(text);

    CodeGrid grid(width, rows);
    CodeGrid reference(width, rows);
    const bool accepted = DecodeFieldCode(grid, text);
    Check(accepted == ReferenceDecode(reference, text));
    Check(grid.Cells == reference.Cells && grid.Order == reference.Order);
    // The byte-cell decoder that resolve reads into a Board with: the same cells.
    std::vector<uint8_t> kinds(grid.Cells.size(), 0);
    Check(DecodeFieldCodeKinds(kinds.data(), kinds.size(), text) == accepted);
    Check(std::equal(kinds.begin(), kinds.end(), grid.Cells.begin(), grid.Cells.end()));
    // And the reading straight into a Board's planes, which resolve uses: the Board of the grid.
    if (rows >= 3) {
        const std::optional<Board> board = Board::FromCode(text, width, rows);
        Check(board.has_value() == accepted);
        if (board) {
            const std::optional<Board> fromGrid = Board::FromGrid(grid);
            Check(fromGrid && board->SameCells(*fromGrid));
        }
    }
    if (!accepted) return 0;
    Check(text[0] == 'A' || text[0] == 'B');
    bool present[5] = {false, false, false, false, false};
    for (int32_t kind : grid.Cells) {
        Check(kind >= CellKind::Empty && kind <= CellKind::FirstColour + 4);
        if (IsColourKind(kind)) present[kind - CellKind::FirstColour] = true;
    }
    // The colours present take the first slots, in ascending order.
    size_t slot = 0;
    for (uint8_t colour = 0; colour < 5; ++colour) {
        if (present[colour]) Check(grid.Order[slot++] == colour);
    }
    uint32_t seen = 0;
    for (uint8_t colour : grid.Order) {
        Check(colour < 5);
        seen |= 1u << colour;
    }
    Check(seen == 31u);

    std::string code;
    Check(EncodeFieldCode(grid, code) == code.size());
    std::string fromKinds;
    Check(EncodeFieldCodeKinds(width, rows, kinds.data(), fromKinds) == fromKinds.size() &&
          fromKinds == code);
    CodeGrid again(width, rows);
    Check(DecodeFieldCode(again, code));
    Check(again.Cells == grid.Cells && again.Order == grid.Order);
    const std::optional<CodeSize> codeSize = SizeOfFieldCode(code);
    Check(codeSize.has_value());
    // Rows 1 and 2 are no field's (a field has two hidden rows): their low bits read as 65, 66.
    Check(codeSize->Width == width && codeSize->Rows % 64 == rows % 64);
    return 0;
}
