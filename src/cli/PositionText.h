// Positions as text pictures: one line per row from the top hidden row down, one
// character per cell, a "--" line between the hidden and the visible rows.
//   .  empty     #  wall     o  garbage     x  stone     1..5  the colour kinds 4..8
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string_view>
#include <string>
#include <vector>

#include "cli/LineSource.h"
#include "study/ShareText.h"
#include "tools/FieldCode.h"

std::string ShowPosition(const CodeGrid& grid);

// The code of a link ("page#CODE&next=12,21"), as a view into the text; none when the text
// is no link (it holds a "[", or no "#"), or the fragment holds no code.
std::optional<std::string_view> LinkCodeOfArgument(std::string_view text);
// The coming pairs of a share text or link ("12 21 33"), empty when it gives none. False,
// after a message on err, when a "next=" stands there but holds no pairs.
bool PairsOfArgument(std::string_view text, std::string& pairs, std::ostream& err);

// The kind a picture character stands for, -1 for none.
int32_t KindOfPictureChar(char c);

// Pictures read one after another from a stream, separated by blank lines. Each is a picture
// of width x rows cells as ShowPosition writes it, the "--" line optional: without it,
// fewer rows are the bottom rows, empty above. A "next=12 21" line, as show prints under a
// share text's picture, may end a picture: Pairs() then holds its pairs. Lines may end in CRLF; a line is held only as
// far as a row can reach.
class PictureReader {
  public:
    PictureReader(std::istream& in, int32_t width, int32_t rows);

    // Reads the next picture into the grid (of width x rows). False at the end of the input
    // with error empty, or with a message naming the line and column of a fault.
    bool Next(CodeGrid& grid, std::string& error);
    // The errno of a failed read, 0 when the input simply ended.
    int ReadError() const { return Lines.ReadError(); }
    // The pairs of the last picture read, empty when it had no "next=" line.
    const std::vector<ShareText::PairKinds>& Pairs() const { return PicturePairs; }

  private:
    // The start of a line and its full length.
    struct KeptLine {
        explicit KeptLine(size_t keep) : Keep(keep) {}
        void Clear() {
            Text.clear();
            Length = 0;
            Last = 0;
        }
        void Take(std::string_view piece);
        void DropCarriageReturn();

        size_t Keep;
        std::string Text;
        uint64_t Length = 0;
        char Last = 0;
    };

    LineSource Lines;
    int32_t Width;
    int32_t Rows;
    KeptLine Line;
    std::vector<std::string> PictureRows;
    std::vector<ShareText::PairKinds> PicturePairs;
};
