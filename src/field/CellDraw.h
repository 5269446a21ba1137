// Turning one cell or one pair into sprites.
#pragma once

#include <cstdint>

struct Cell;
struct Pair;
class ActivePair;
class Screen;

extern const double SineSteps[9];
extern const int32_t PairBounceFrames[16];

void DrawCell(Screen& screen, const Cell& cell, int32_t ox, int32_t oy, int32_t x, int32_t y, bool hidden);
void DrawPair(Screen& screen, int32_t angle, const Pair& pair, int32_t cx, int32_t cy, int32_t styleA,
              int32_t styleB, bool pinnedA, bool pinnedB, int32_t shift);
void DrawActivePair(Screen& screen, const ActivePair& pair, int32_t originColumn);
// Offset of the other piece from the pivot at an angle (32 steps per turn), truncated.
void PairAngleOffset(int32_t angle, int32_t cellWidth, int32_t cellHeight, int32_t& ox, int32_t& oy);
