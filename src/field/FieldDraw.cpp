#include "field/FieldDraw.h"

#include "field/CellDraw.h"
#include "field/Field.h"
#include "field/PairSource.h"
#include "sequence/ActivePair.h"
#include "shell/Screen.h"

namespace {

// The largest score the seven places can show.
constexpr int32_t ScoreShownLimit = 9999999;

// Sheet cells of the counters' labels.
constexpr int32_t LabelColumn = 5;
constexpr int32_t ChainLabelRow = 8;
constexpr int32_t ScoreLabelRow = 9;

// Draws with the field's origin: field cell (x, y) is screen cell (x + 1, y + 2).
class FieldPainter {
  public:
    explicit FieldPainter(Screen& screen)
        : TheScreen(screen), Ox(screen.CellWidth), Oy(2 * screen.CellHeight) {}
    void Piece(const Cell& cell, int32_t x, int32_t y, bool hidden) {
        DrawCell(TheScreen, cell, Ox, Oy, x, y, hidden);
    }
    void Wall(int32_t x, int32_t y) { Piece(WallCell, x, y, false); }

  private:
    Screen& TheScreen;
    int32_t Ox;
    int32_t Oy;
    const Cell WallCell{CellKind::Wall};  // every other field zero
};

// A queued pair as it rests in the box or in the far queue: upright, unanimated, and moved
// only by its own offsets.
void DrawQueuedPair(Screen& screen, const Pair& pair, int32_t cx, int32_t cy) {
    DrawPair(screen, 0, pair, cx, cy, 0, 0, true, true, 0);
}

}  // namespace

void DrawField(Screen& screen, const Field& field) {
    FieldPainter paint(screen);
    const int32_t w = field.Width;
    const int32_t h = field.Height;
    const int32_t cw = screen.CellWidth;
    const int32_t ch = screen.CellHeight;

    // A wall background behind the hidden rows, for the pair to pass over.
    if (field.TopMode == TopShown) {
        for (int32_t x = 0; x < w; ++x)
            for (int32_t y = -2; y <= -1; ++y) paint.Wall(x, y);
    }
    DrawNextPairs(screen, *field.Source, w);
    if (field.Source->Active) DrawActivePair(screen, *field.Source->Active, 1);
    if (field.TopMode == TopShown || field.TopMode == TopOpen) {
        for (int32_t x = 0; x < w; ++x)
            for (int32_t y = -2; y <= -1; ++y) paint.Piece(field.CellAt(x, y), x, y, true);
    }
    for (int32_t x = 0; x < w; ++x)
        for (int32_t y = 0; y < h; ++y) paint.Piece(field.CellAt(x, y), x, y, false);

    for (int32_t x = 0; x < w; ++x) paint.Wall(x, h);  // the floor
    for (int32_t y = 0; y <= h; ++y) {
        paint.Wall(-1, y);
        paint.Wall(w, y);
    }
    // The editing view leaves the hidden rows open at the sides.
    if (field.TopMode != TopOpen) {
        for (int32_t y = -2; y <= -1; ++y) {
            paint.Wall(-1, y);
            paint.Wall(w, y);
        }
    }
    // Covers the hidden rows, and whatever part of the pair under control is in them.
    if (field.TopMode == TopHidden) {
        for (int32_t x = 0; x < w; ++x)
            for (int32_t y = -2; y <= -1; ++y) paint.Wall(x, y);
    }
    // The next box, drawn after its pairs so that it hides what slides under it.
    for (int32_t x = w + 1; x <= w + 2; ++x) {
        for (const int32_t y : {-2, -1, 0, 6, 12}) paint.Wall(x, y);
    }
    // A short field's right wall goes on down beside the box to its bottom line.
    if (h < 12) {
        for (int32_t y = h + 1; y <= 12; ++y) paint.Wall(w, y);
    }

    // Chain: four places, the last digit always shown.
    screen.TextColumn = 2 * w + 10;
    screen.TextLine = 3;
    screen.DrawNumber(field.Chain / 10, 3);
    screen.DrawChar(static_cast<uint8_t>('0' + field.Chain % 10));
    screen.DrawSprite(LabelColumn * cw, ChainLabelRow * ch, (w + 7) * cw, 3 * ch, cw, ch);

    // Score: seven places.
    const int32_t score = field.Score > ScoreShownLimit ? ScoreShownLimit : field.Score;
    screen.TextColumn = 2 * w + 17;
    screen.TextLine = 3;
    screen.DrawNumber(score / 10, 6);
    screen.DrawChar(static_cast<uint8_t>('0' + score % 10));
    screen.DrawSprite(LabelColumn * cw, ScoreLabelRow * ch, (w + 12) * cw, 3 * ch, cw, ch);
}

void DrawNextPairs(Screen& screen, const PairSource& source, int32_t width) {
    const int32_t cw = screen.CellWidth;
    const int32_t ch = screen.CellHeight;
    // Slot 0 is empty between TakePair and the next AdvanceQueue.
    if (source.Queue[0]) DrawQueuedPair(screen, *source.Queue[0], (width + 3) * cw - cw / 2, 5 * ch);
    if (source.Queue[1]) DrawQueuedPair(screen, *source.Queue[1], (width + 4) * cw - cw / 2, 7 * ch);
}

void DrawFarQueue(Screen& screen, const PairSource& source, int32_t column, int32_t row) {
    const int32_t cw = screen.CellWidth;
    const int32_t ch = screen.CellHeight;
    // Slots 2..7 in one row, 1.5 cells apart (k counts half cells from the origin), the
    // first centred 3 cells right of it.
    for (int32_t i = 0; i < 6; ++i) {
        const auto& pair = source.Queue[static_cast<size_t>(2 + i)];
        if (!pair) continue;
        const int32_t k = 6 + 3 * i;
        DrawQueuedPair(screen, *pair, (column + k / 2) * cw + (k % 2) * (cw / 2), (row + 5) * ch + ch / 2);
    }
}
