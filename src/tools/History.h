// The undo chain. Every change of a cell's kind, by play or by a tool, is recorded into
// the current node through WriteCell; a node also records how Chain, Score and the pair
// source moved.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "field/Cell.h"
#include "field/Pair.h"
#include "field/PairSource.h"

class Field;

struct CellChange {
    int8_t Column = 0;
    int8_t Row = 0;  // field row, -2..Height-1
    int8_t OldKind = 0;
    int8_t NewKind = 0;
};

struct ColourChange {
    ColourOrder Before{};
    ColourOrder After{};
};

// One edit of a coming pair: entry Index of the pair source's Draws (a colour slot) went
// from Before to After.
struct DrawEdit {
    int16_t Index = 0;
    uint8_t Before = 0;
    uint8_t After = 0;
};

struct HistoryNode {
    HistoryNode() = default;
    ~HistoryNode();  // frees the redo branch without recursion
    HistoryNode(const HistoryNode&) = delete;
    HistoryNode& operator=(const HistoryNode&) = delete;

    int32_t ChainDelta = 0;
    int32_t ScoreDelta = 0;
    int8_t PairsDrawn = 0;
    bool SourceReplaced = false;
    uint8_t IndexBits = 0;            // ChangeIndex has 2^IndexBits slots; 0 while it has none
    std::vector<CellChange> Changes;  // at most one entry per cell, in order of first write
    std::unique_ptr<ColourChange> Colours;
    std::vector<DrawEdit> DrawEdits;  // edits of the coming pairs, in order
    // SourceReplaced only: the replaced source's Draws, when its pairs had been edited.
    std::unique_ptr<PairSource::DrawTable> DrawsBefore;
    std::unique_ptr<HistoryNode> Next;
    HistoryNode* Previous = nullptr;

    // Position (column, row) -> index in Changes, so that a full-field reset stays linear:
    // an open-addressed table whose slots hold an index into Changes plus one (0 is a free
    // slot), at least twice as many slots as changes. Only writes need it, so only the
    // current node has one, and only once it holds more than a few changes; a node that
    // stops being current gives it up, with the spare capacity of Changes, and builds it
    // again if it is written into after an undo or a redo.
    std::unique_ptr<uint32_t[]> ChangeIndex;
};

class History {
  public:
    History();
    ~History();
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    void OpenNode();
    // Adds or merges one change; a node written after an undo loses its redo branch.
    static void LogChange(HistoryNode& node, const CellChange& change);
    static void Undo(HistoryNode& node, Field& field);
    static void Redo(HistoryNode& node, Field& field);
    static void FreeChain(HistoryNode& node);

    bool CanUndo() const { return Current->Previous != nullptr; }
    bool CanRedo() const { return Current->Next != nullptr; }
    // The UNDO and REDO buttons: undo the current node and step back; step forward and redo.
    bool StepBack(Field& field);
    bool StepForward(Field& field);

    HistoryNode* Current = nullptr;  // never null
    std::unique_ptr<HistoryNode> Root;

  private:
    // Called before Current moves to another node: what only writes need is freed.
    void LeaveCurrent();
};

// The recorded cell write: cell (column, row) takes source.Kind; its FallOffset, Links,
// Erasing, Frame and BounceCounter become 0, Bouncing stays. history may be null.
void WriteCell(Field& field, int32_t column, int32_t row, const Cell& source, History* history);
void WriteCell(Field& field, int32_t column, int32_t row, int32_t kind, History* history);

// Empties the field with recorded writes and replaces the pair source by one for Seed + 1.
// order may be null.
void ResetField(Field& field, History& history, const ColourOrder* order);
