#include "field/CellDraw.h"

#include "field/Cell.h"
#include "field/Pair.h"
#include "sequence/ActivePair.h"
#include "shell/Screen.h"

// sin(k * pi / 16) for k = 0..8, to nine decimals. The pair's turn is drawn with these
// values, not with the library's sine, so that every offset is the same on every machine.
const double SineSteps[9] = {
    0, 0.195090322, 0.382683432, 0.555570233, 0.707106781, 0.831469612, 0.923879533, 0.98078528, 1};

// Sprite style of a landing piece for each tick of LandAnim / DropAnim: 0 at rest, 1 and 2
// the two squashed landing sprites.
const int32_t PairBounceFrames[16] = {0, 1, 1, 0, 2, 2, 2, 0, 1, 1, 0, 2, 2, 2, 0, 0};

namespace {

// Sheet cells of the pieces that are not colours.
constexpr int32_t BlockColumn = 5;
constexpr int32_t HiddenRow = 21;
constexpr int32_t FirstAnimationRow = 15;  // animation frame f (1..5) is row 15 + f
constexpr int32_t InvisibleFrame = 6;

void DrawSheetCell(Screen& screen, int32_t column, int32_t row, int32_t dx, int32_t dy) {
    screen.DrawSprite(column * screen.CellWidth, row * screen.CellHeight, dx, dy, screen.CellWidth,
                      screen.CellHeight);
}

// The sheet cell of one piece of a pair; style 1..5 picks an animation sprite of a colour.
void PairPieceCell(int32_t kind, int32_t style, int32_t& column, int32_t& row) {
    if (kind == CellKind::Wall || kind == CellKind::Garbage || kind == CellKind::Stone) {
        column = BlockColumn;
        row = kind;
        return;
    }
    // An Empty piece gives a negative column, which the sheet test rejects.
    column = kind - CellKind::FirstColour;
    row = (style >= 1 && style <= 5) ? FirstAnimationRow + style : 0;
}

}  // namespace

void DrawCell(Screen& screen, const Cell& cell, int32_t ox, int32_t oy, int32_t x, int32_t y, bool hidden) {
    const int32_t cw = screen.CellWidth;
    const int32_t ch = screen.CellHeight;
    const int32_t dx = ox + x * cw;
    const int32_t dy = oy + y * ch - (cell.FallOffset * ch) / 2;  // FallOffset is in half cells

    int32_t column = 0;
    int32_t row = 0;
    switch (cell.Kind) {
        case CellKind::Wall:
        case CellKind::Stone:
            column = BlockColumn;
            row = cell.Kind;
            break;
        case CellKind::Garbage:
            column = BlockColumn;
            if (hidden) {
                row = HiddenRow;
            } else if (cell.Frame >= 3 && cell.Frame <= 5) {
                row = FirstAnimationRow + cell.Frame;  // the erase sprites; garbage has no landing ones
            } else if (cell.Frame == InvisibleFrame) {
                return;
            } else {
                row = CellKind::Garbage;
            }
            break;
        default:
            if (!IsColourKind(cell.Kind)) return;  // Empty, or no kind at all
            column = cell.Kind - CellKind::FirstColour;
            if (hidden) {
                row = HiddenRow;
            } else if (cell.Frame == 0) {
                row = static_cast<int32_t>(cell.Links);
            } else if (cell.Frame >= 1 && cell.Frame <= 5) {
                row = FirstAnimationRow + cell.Frame;
            } else if (cell.Frame == InvisibleFrame) {
                return;
            } else {
                row = 0;
            }
            break;
    }
    DrawSheetCell(screen, column, row, dx, dy);
}

void PairAngleOffset(int32_t angle, int32_t cellWidth, int32_t cellHeight, int32_t& ox, int32_t& oy) {
    // Quarter turn q and step s within it; the quarter's axis (cq, sq) rotates the step's
    // sine and cosine. Negative angles count back from a whole turn.
    static constexpr int32_t QuarterCos[4] = {1, 0, -1, 0};
    static constexpr int32_t QuarterSin[4] = {0, -1, 0, 1};
    const int32_t a = ((angle % 32) + 32) % 32;
    const int32_t q = a / 8;
    const int32_t s = a % 8;
    const double cq = QuarterCos[q];
    const double sq = QuarterSin[q];
    const double c = SineSteps[8 - s];
    const double sine = SineSteps[s];
    // Conversion to int truncates toward zero, as the offsets must.
    ox = static_cast<int32_t>(cellWidth * (c * sq - sine * cq));
    oy = static_cast<int32_t>(cellHeight * (cq * c + sq * sine));
}

void DrawPair(Screen& screen, int32_t angle, const Pair& pair, int32_t cx, int32_t cy, int32_t styleA,
              int32_t styleB, bool pinnedA, bool pinnedB, int32_t shift) {
    const int32_t cw = screen.CellWidth;
    const int32_t ch = screen.CellHeight;
    int32_t ox = 0;
    int32_t oy = 0;
    PairAngleOffset(angle, cw, ch, ox, oy);

    // The pair's offsets are in half cells.
    int32_t px = cx - cw / 2 + (pair.XOffset * cw) / 2;
    int32_t py = cy - ch / 2 + (pair.YOffset * ch) / 2;
    const int32_t qx = px + ox;
    int32_t qy = py - oy;  // oy counts upward
    if (!pinnedA) py += shift;
    if (!pinnedB) qy += shift;

    int32_t column = 0;
    int32_t row = 0;
    PairPieceCell(pair.Pivot, styleA, column, row);
    DrawSheetCell(screen, column, row, px, py);
    // The other piece last, so that it lies on top while the two overlap in a turn.
    PairPieceCell(pair.Other, styleB, column, row);
    DrawSheetCell(screen, column, row, qx, qy);
}

void DrawActivePair(Screen& screen, const ActivePair& pair, int32_t originColumn) {
    if (!pair.Pieces) return;
    const int32_t cw = screen.CellWidth;
    const int32_t ch = screen.CellHeight;
    // Field row 0 is screen row 2.
    const int32_t cx = (pair.X + originColumn) * cw + cw / 2;
    const int32_t cy = (pair.Y + 2) * ch + ch / 2;
    const int32_t angle = pair.Rotation * 8 + pair.RotationAnim;
    const int32_t styleA = PairBounceFrames[pair.PivotLanded ? pair.LandAnim : pair.DropAnim];
    const int32_t styleB = PairBounceFrames[pair.OtherLanded ? pair.LandAnim : pair.DropAnim];
    // The landed half stays put; the half that drops in a tear moves DropOffset pixels.
    DrawPair(screen, angle, *pair.Pieces, cx, cy, styleA, styleB, pair.PivotLanded, pair.OtherLanded,
             pair.DropOffset);
}
