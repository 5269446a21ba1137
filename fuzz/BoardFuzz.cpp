// Any field code, at any field size and group size, resolved in both the Field and the Board,
// on each of the Board's layouts: every step and the final position must agree, and so must a
// pair dropped on the settled position and the chain it sets off.
//
// Input: width, height, connections, counters, pair column and rotation, pair kinds (one byte
// each), then the code text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "board/BoardAgreement.h"
#include "tools/FieldCode.h"

namespace {

constexpr size_t HeaderBytes = 6;

void Check(const std::string& difference) {
    if (difference.empty()) return;
    std::fprintf(stderr, "Board and Field differ: %s\n", difference.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < HeaderBytes) return 0;
    const int32_t width = 1 + data[0] % 64;
    const int32_t height = 1 + data[1] % 64;
    const int32_t connections = 1 + data[2] % 72;
    // A chain already under way and a score near its limit, now and then.
    BoardAgreement::Start start;
    start.Chain = data[3] >> 1;
    if ((data[3] & 1) != 0) start.Score = std::numeric_limits<int32_t>::max() - 1000 * (data[3] >> 1);
    const int32_t rotation = data[4] & 3;
    const int32_t x = (data[4] >> 2) % width;
    const int32_t pivot = CellKind::FirstColour + (data[5] & 7) % 5;
    const int32_t other = CellKind::FirstColour + (data[5] >> 3) % 5;

    const std::string_view text(reinterpret_cast<const char*>(data + HeaderBytes), size - HeaderBytes);
    CodeGrid grid(width, height + 2);
    if (!DecodeFieldCode(grid, text)) return 0;
    for (const bool fast : {false, true}) {
        Board::UseFastPath(fast);
        Check(BoardAgreement::DropBoth(grid, connections, x, rotation, pivot, other, start));
    }
    return 0;
}
