// Positions as text pictures: one line per row from the top hidden row down, one
// character per cell, a "--" line between the hidden and the visible rows.
//   .  empty     #  wall     o  garbage     x  stone     1..5  the colour kinds 4..8
#pragma once

#include <istream>
#include <string>

#include "tools/FieldCode.h"

std::string ShowPosition(const CodeGrid& grid);

// Reads a picture of grid.Width x grid.Rows cells into the grid (the "--" line optional;
// without it, fewer rows are taken as the bottom rows, empty above). False with a message naming the
// line and column of the fault.
bool ReadPosition(std::istream& in, CodeGrid& grid, std::string& error);
