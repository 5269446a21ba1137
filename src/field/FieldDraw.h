// The playing area: walls, cells, hidden rows, the pair under control, the next box and the
// counters.
#pragma once

#include <cstdint>

class Field;
class PairSource;
class Screen;

void DrawField(Screen& screen, const Field& field);
void DrawNextPairs(Screen& screen, const PairSource& source, int32_t width);
void DrawFarQueue(Screen& screen, const PairSource& source, int32_t column, int32_t row);
