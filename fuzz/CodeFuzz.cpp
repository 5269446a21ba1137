// The field-code decoder alone, at every grid size from 1 x 1 to 64 x 66: the first two
// bytes choose the grid, the rest is the text. Whatever the text, decoding must stay inside
// it and the grid; an accepted code must give valid kinds and the colour order of the
// colours present, and its cells must come back unchanged through the encoder, whose code
// names the grid's size.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/CodeLine.h"
#include "field/Cell.h"
#include "tools/FieldCode.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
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
    (void)SizeOfFieldCode(text);

    CodeGrid grid(width, rows);
    if (!DecodeFieldCode(grid, text)) return 0;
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
    CodeGrid again(width, rows);
    Check(DecodeFieldCode(again, code));
    Check(again.Cells == grid.Cells && again.Order == grid.Order);
    const std::optional<CodeSize> codeSize = SizeOfFieldCode(code);
    Check(codeSize.has_value());
    // Rows 1 and 2 are no field's (a field has two hidden rows): their low bits read as 65, 66.
    Check(codeSize->Width == width && codeSize->Rows % 64 == rows % 64);
    return 0;
}
