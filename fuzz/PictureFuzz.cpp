// The picture reader behind morv-cli encode: the first two bytes choose the field (widths
// and heights 1 to 64), the rest is the text of any number of pictures. Every picture read
// must come back unchanged through show's picture, and through its code as show reads it.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "cli/CliCommands.h"
#include "cli/PositionText.h"
#include "tools/FieldCode.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    FieldOptions field;
    field.Width = 1 + data[0] % 64;
    field.Height = 1 + data[1] % 64;
    field.WidthGiven = field.HeightGiven = true;
    const int32_t rows = field.Height + 2;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data + 2), size - 2));
    PictureReader reader(in, field.Width, rows);
    CodeGrid grid(field.Width, rows);
    std::string error;
    std::string code;
    while (reader.Next(grid, error)) {
        const std::string picture = ShowPosition(grid);
        std::istringstream shown(picture);
        PictureReader again(shown, field.Width, rows);
        CodeGrid reread(field.Width, rows);
        Check(again.Next(reread, error) && reread.Cells == grid.Cells);
        Check(!again.Next(reread, error) && error.empty());

        EncodeFieldCode(grid, code);
        const std::optional<CodeGrid> decoded = DecodeArgument(field, "[" + code + "]");
        Check(decoded && decoded->Cells == grid.Cells && ShowPosition(*decoded) == picture);
    }
    // A fault is named by its line.
    Check(error.empty() || error.rfind("line ", 0) == 0);
    return 0;
}
