// The drawing surfaces, the cell size, the zoom and the text cursor, with the only drawing
// operations of the program. Composition is plain code on our own surfaces.
#pragma once

#include <cstdint>

#include "shell/Surface.h"

namespace Sequence {
class Child;
}

// Turns the sheet's transparent pixels (255, 0, 255) black and makes the mask white there,
// black elsewhere. The mask takes the sheet's size.
void BuildTransparencyMask(Surface& sheet, Surface& mask);

class Screen {
  public:
    // The surfaces are not owned. Fills background by tiling sheet cell (5, 0).
    Screen(int32_t cellWidth, int32_t cellHeight, int32_t bufferWidth, int32_t bufferHeight, int32_t scale,
           Surface& backBuffer, Surface& spriteSheet, Surface& sheetMask, Surface& background);

    // Copies the background into the back buffer when drawn, then runs the sequence's
    // update (which draws); drawing is on again afterwards. sequence may be null.
    void BeginFrame(bool drawn, Sequence::Child* sequence);

    void DrawSprite(int32_t sx, int32_t sy, int32_t dx, int32_t dy, int32_t w, int32_t h);
    void DrawChar(uint8_t character);
    void DrawString(const char* text);
    void DrawNumber(int64_t value, int32_t digits);

    int32_t CellWidth;
    int32_t CellHeight;
    int32_t BufferWidth;
    int32_t BufferHeight;
    int32_t Scale;
    Surface& BackBuffer;
    Surface& SpriteSheet;
    Surface& SheetMask;
    Surface& Background;
    int32_t SheetWidth;
    int32_t SheetHeight;
    bool DrawEnabled = true;
    int32_t TextColumn = 0;  // half cells
    int32_t TextLine = 0;    // cells
};
