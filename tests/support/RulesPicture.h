// Positions as small ASCII pictures, for the tests of the rules, the history and the pair
// under control.
//
// A picture lists rows from top to bottom, one character per column:
//   .  Empty        #  Wall        x  Garbage      S  Stone
//   R G B Y P  the colour kinds 4 to 8
//   @  the pivot of the pair under control, *  its other piece (both Empty in the field)
// A line of dashes separates the hidden rows (up to two, -2 and -1, just above it) from the
// visible rows below it. Without that line every row is visible.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "field/Field.h"
#include "sequence/ActivePair.h"

namespace RulesPicture {

inline int32_t KindOf(char c) {
    switch (c) {
        case '#': return CellKind::Wall;
        case 'x': return CellKind::Garbage;
        case 'S': return CellKind::Stone;
        case 'R': return 4;
        case 'G': return 5;
        case 'B': return 6;
        case 'Y': return 7;
        case 'P': return 8;
        default: return CellKind::Empty;
    }
}

inline char CharOf(int32_t kind) {
    static const char Chars[] = ".#xSRGBYP";
    return kind >= 0 && kind <= 8 ? Chars[kind] : '?';
}

inline bool IsSeparator(const std::string& row) {
    return !row.empty() && row.find_first_not_of('-') == std::string::npos;
}

// A field and, when the picture shows one, the pair under control (owned by the test, not
// by the field's source, so that it can be placed anywhere).
struct Scene {
    std::unique_ptr<Field> TheField;
    std::unique_ptr<ActivePair> Pair;
    int32_t HiddenRows = 0;  // how many hidden rows the picture showed

    Field& F() { return *TheField; }
    ActivePair& P() { return *Pair; }
};

inline Scene MakeScene(const std::vector<std::string>& rows, int32_t connections = 4, int32_t colourCount = 4,
                       uint32_t seed = 0) {
    int32_t separator = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (IsSeparator(rows[i])) separator = static_cast<int32_t>(i);
    }
    const int32_t hidden = separator < 0 ? 0 : separator;
    const int32_t height = static_cast<int32_t>(rows.size()) - (separator < 0 ? 0 : separator + 1);
    const int32_t width = rows.empty() ? 0 : static_cast<int32_t>(rows.back().size());

    Scene scene;
    scene.HiddenRows = hidden;
    scene.TheField = std::make_unique<Field>(width, height, false, 1, connections, colourCount, seed);
    int32_t pivotX = -9, pivotY = -9, otherX = -9, otherY = -9;
    int32_t y = -hidden;
    for (const std::string& row : rows) {
        if (IsSeparator(row)) continue;
        for (int32_t x = 0; x < static_cast<int32_t>(row.size()); ++x) {
            if (row[x] == '@') pivotX = x, pivotY = y;
            if (row[x] == '*') otherX = x, otherY = y;
            scene.TheField->CellAt(x, y).Kind = KindOf(row[x]);
        }
        ++y;
    }
    if (pivotY != -9) {
        auto pieces = std::make_unique<::Pair>();
        pieces->Pivot = 4;
        pieces->Other = 5;
        scene.Pair = std::make_unique<ActivePair>(std::move(pieces), pivotX);
        scene.Pair->Pieces->YOffset = 0;
        scene.Pair->Y = pivotY;
        const int32_t dx = otherX - pivotX;
        const int32_t dy = otherY - pivotY;
        scene.Pair->Rotation = dy < 0 ? 0 : dx < 0 ? 1 : dy > 0 ? 2 : 3;
    }
    return scene;
}

// The picture of a field (from row -hiddenRows), with the pair drawn over it when given.
inline std::vector<std::string> Draw(const Field& field, const ActivePair* pair, int32_t hiddenRows) {
    std::vector<std::string> rows;
    for (int32_t y = -hiddenRows; y < field.Height; ++y) {
        if (y == 0 && hiddenRows > 0) rows.emplace_back(static_cast<size_t>(field.Width), '-');
        std::string row;
        for (int32_t x = 0; x < field.Width; ++x) row += CharOf(field.CellAt(x, y).Kind);
        rows.push_back(row);
    }
    if (pair != nullptr) {
        int32_t dx = 0, dy = 0;
        ActivePair::OtherOffset(pair->Rotation, dx, dy);
        const auto mark = [&](int32_t x, int32_t y, char c) {
            if (x < 0 || x >= field.Width || y < -hiddenRows || y >= field.Height) return;
            const int32_t line = y + hiddenRows + (hiddenRows > 0 && y >= 0 ? 1 : 0);
            rows[static_cast<size_t>(line)][static_cast<size_t>(x)] = c;
        };
        mark(pair->X, pair->Y, '@');
        mark(pair->X + dx, pair->Y + dy, '*');
    }
    return rows;
}

inline std::vector<std::string> Draw(Scene& scene) {
    return Draw(*scene.TheField, scene.Pair.get(), scene.HiddenRows);
}

}  // namespace RulesPicture
