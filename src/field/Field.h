// The playing area of one game: a walled grid of cells with two hidden rows above the
// visible rows, the rule settings, the pair source, the chain count and the score.
//
// Coordinates: x is the column (0 the leftmost playable one), y the row (0 the top visible
// row, growing downward). Stored are columns -1..Width (side walls) and rows -3..Height
// (top wall, hidden rows -2 and -1, the visible rows, the floor).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "field/Cell.h"
#include "field/PairSource.h"

class ActivePair;
class History;

enum TopModeKind : int32_t {
    TopHidden = 0,  // hidden rows covered by walls
    TopShown = 1,   // hidden cells shown over a wall background
    TopOpen = 2,    // the editing view: hidden cells on the plain background
};

// Frames of the erase animation (52 entries) and of the landing bounce (26 entries).
extern const int32_t EraseFrames[52];
extern const int32_t BounceFrames[26];

class Field {
  public:
    Field(int32_t width, int32_t height, bool hidesTop, int32_t gravity, int32_t connections,
          int32_t colourCount, uint32_t seed);
    ~Field();
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    // x in -1..Width, y in -3..Height; not checked.
    Cell& CellAt(int32_t x, int32_t y) { return Cells[Index(x, y)]; }
    const Cell& CellAt(int32_t x, int32_t y) const { return Cells[Index(x, y)]; }
    size_t Index(int32_t x, int32_t y) const {
        return static_cast<size_t>(x + 1) * static_cast<size_t>(Height + 4) + static_cast<size_t>(y + 3);
    }

    // Recomputes Links and clears Erasing and Frame in the visible rows.
    void RefreshLinks();

    // Adds an erasure's points to Score without passing the 32-bit maximum; returns what
    // was really added, which the caller records as the history node's ScoreDelta.
    int32_t AddScore(int64_t points);

    // --- groups, erasure and chains (FieldGroups.cpp) ---
    // Check only (mark false): true as soon as one group of Connections or more exists.
    // With mark: marks the groups and, when scoreOut is given, stores this erasure's score.
    bool FindGroups(bool mark, int64_t* scoreOut);
    int32_t CountGroup(int32_t x, int32_t y, int32_t colour, std::vector<uint8_t>& visited) const;
    void MarkGroup(int32_t x, int32_t y, int32_t colour, std::vector<uint8_t>& visited);
    // Shows erase frame n on the marked cells; true once n reaches 52 with cells marked.
    bool AnimateErase(int32_t n);
    void EraseMarked(History& history);

    // --- gravity and settling (FieldGravity.cpp) ---
    // history may be null only when apply is false.
    bool ApplyGravity(bool instant, History* history, bool apply);
    bool TickFalls();
    int32_t MeasureSplit(ActivePair& pair) const;
    bool StepSplitFall(int32_t t, ActivePair& pair, int32_t cellHeight) const;
    void PlacePair(const ActivePair& pair, History* history);

    int32_t Width = 0;
    int32_t Height = 0;
    bool HidesTop = false;
    int32_t Gravity = 1;
    int32_t Connections = 4;
    std::vector<Cell> Cells;  // (Width + 2) x (Height + 4), column by column
    std::unique_ptr<PairSource> Source;
    int32_t TopMode = TopHidden;
    int32_t ColourCount = 4;
    uint32_t Seed = 0;  // wraps
    // A seed the user fixed: every new pair source (a reset, a paste, their undo and redo)
    // is built from Seed itself instead of the next or the previous one.
    bool SeedPinned = false;
    int32_t Chain = 0;
    int32_t Score = 0;  // never above INT32_MAX (AddScore)
};
