#include "cli/PositionText.h"

#include <algorithm>
#include <vector>

#include "field/Cell.h"

namespace {

char CharOfKind(int32_t kind) {
    switch (kind) {
        case CellKind::Wall: return '#';
        case CellKind::Garbage: return 'o';
        case CellKind::Stone: return 'x';
        default: break;
    }
    if (IsColourKind(kind)) return static_cast<char>('1' + (kind - CellKind::FirstColour));
    return '.';
}

// -1 for a character that stands for no kind.
int32_t KindOfChar(char c) {
    switch (c) {
        case '.': return CellKind::Empty;
        case '#': return CellKind::Wall;
        case 'o': return CellKind::Garbage;
        case 'x': return CellKind::Stone;
        default: break;
    }
    if (c >= '1' && c <= '5') return CellKind::FirstColour + (c - '1');
    return -1;
}

}  // namespace

std::string ShowPosition(const CodeGrid& grid) {
    std::string text;
    text.reserve(static_cast<size_t>(grid.Width + 1) * static_cast<size_t>(grid.Rows + 1));
    for (int32_t row = 0; row < grid.Rows; ++row) {
        if (row == 2) text += "--\n";
        for (int32_t column = 0; column < grid.Width; ++column) {
            text += CharOfKind(grid.Cells[static_cast<size_t>(row) * static_cast<size_t>(grid.Width) +
                                          static_cast<size_t>(column)]);
        }
        text += '\n';
    }
    return text;
}

bool ReadPosition(std::istream& in, CodeGrid& grid, std::string& error) {
    std::vector<std::string> rows;
    std::string line;
    int lineNumber = 0;
    bool separatorSeen = false;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "--") {
            // The separator stands after the two hidden rows.
            if (separatorSeen || rows.size() != 2) {
                error = "line " + std::to_string(lineNumber) + ": \"--\" must follow the two hidden rows";
                return false;
            }
            separatorSeen = true;
            continue;
        }
        if (line.empty() && in.peek() == std::char_traits<char>::eof()) break;  // final blank line
        if (static_cast<int32_t>(line.size()) != grid.Width) {
            error = "line " + std::to_string(lineNumber) + ", column " +
                    std::to_string(std::min<size_t>(line.size(), static_cast<size_t>(grid.Width)) + 1) +
                    ": a row holds " + std::to_string(grid.Width) + " cells, this one " +
                    std::to_string(line.size());
            return false;
        }
        for (size_t column = 0; column < line.size(); ++column) {
            if (KindOfChar(line[column]) < 0) {
                error = "line " + std::to_string(lineNumber) + ", column " + std::to_string(column + 1) +
                        ": unknown character '" + std::string(1, line[column]) + "'";
                return false;
            }
        }
        if (static_cast<int32_t>(rows.size()) == grid.Rows) {
            error = "line " + std::to_string(lineNumber) + ", column 1: too many rows (the field has " +
                    std::to_string(grid.Rows) + " with the hidden rows)";
            return false;
        }
        rows.push_back(line);
    }
    if (separatorSeen && static_cast<int32_t>(rows.size()) != grid.Rows) {
        error = "line " + std::to_string(lineNumber + 1) + ", column 1: too few rows (the field has " +
                std::to_string(grid.Rows) + " with the hidden rows)";
        return false;
    }
    // Without the separator a shorter picture stands on the floor: its rows are the bottom ones.
    const size_t first = static_cast<size_t>(grid.Rows) - rows.size();
    for (size_t r = 0; r < rows.size(); ++r) {
        for (int32_t column = 0; column < grid.Width; ++column) {
            grid.Cells[(first + r) * static_cast<size_t>(grid.Width) + static_cast<size_t>(column)] =
                KindOfChar(rows[r][static_cast<size_t>(column)]);
        }
    }
    return true;
}
