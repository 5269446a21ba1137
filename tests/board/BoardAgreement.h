// Resolving one position in both the Field (as repeated STEP clicks) and the Board, step by
// step, for the agreement tests and the fuzzer. Each returns the first difference found, or
// an empty text when the two agree on every step and on the final position.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/Board.h"
#include "field/Field.h"
#include "sequence/ActivePair.h"
#include "tools/FieldCode.h"
#include "tools/FieldStep.h"
#include "tools/History.h"

namespace BoardAgreement {

// The counters a position starts with; a pasted position has both at 0.
struct Start {
    int32_t Chain = 0;
    int32_t Score = 0;
};

inline std::string Describe(int32_t index, const char* what, int64_t field, int64_t board) {
    return "step " + std::to_string(index) + ": " + what + " is " + std::to_string(field) +
           " in the Field, " + std::to_string(board) + " in the Board";
}

// Compares one step of the Board with the Field's.
inline std::string CompareStep(int32_t index, const StepResult& expected, int32_t fieldChain,
                               const BoardStep& got) {
    const int32_t kind = expected.Fell ? 1 : 2;
    if (static_cast<int32_t>(got.Kind) != kind)
        return Describe(index, "the kind", kind, static_cast<int32_t>(got.Kind));
    if (got.Erased != expected.Pieces)
        return Describe(index, "the erased count", expected.Pieces, got.Erased);
    if (got.Points != expected.Points) return Describe(index, "the points", expected.Points, got.Points);
    if (got.Added != expected.Added) return Describe(index, "the score gain", expected.Added, got.Added);
    const int32_t chain = expected.Erased ? fieldChain : 0;
    if (got.Chain != chain) return Describe(index, "the chain", chain, got.Chain);
    return {};
}

inline std::string CompareCells(const Field& field, const Board& board) {
    const CodeGrid fieldGrid = GridOfField(field);
    const CodeGrid boardGrid = board.ToGrid();
    for (size_t i = 0; i < fieldGrid.Cells.size(); ++i) {
        if (fieldGrid.Cells[i] != boardGrid.Cells[i]) {
            const auto width = static_cast<size_t>(fieldGrid.Width);
            return "final cell (" + std::to_string(i % width) + ", " +
                   std::to_string(static_cast<int64_t>(i / width) - 2) + ") is " +
                   std::to_string(fieldGrid.Cells[i]) + " in the Field, " +
                   std::to_string(boardGrid.Cells[i]) + " in the Board";
        }
    }
    return {};
}

// Steps the Field until settled, and the Board both with Step (asking CanStep before each
// step) and with Resolve. Both ways must give the same steps as the Field (kind, erased
// count, points, score gain, chain), the same counters after each step and the same final
// cells. On success board is the resolved position.
inline std::string ResolveBoth(Field& field, History& history, Board& board) {
    Board resolved = board;
    std::vector<BoardStep> reported;
    const int32_t count = resolved.Resolve([&](const BoardStep& step) { reported.push_back(step); });
    if (count != static_cast<int32_t>(reported.size())) return "Resolve counts its steps wrongly";

    int32_t fieldSteps = 0;
    for (int32_t index = 0;; ++index) {
        const bool fieldCan = CanStepField(field);
        if (board.CanStep() != fieldCan)
            return Describe(index, "whether a step is possible", fieldCan, !fieldCan);
        if (!fieldCan) break;
        const StepResult expected = StepField(field, history);
        if (std::string d = CompareStep(index, expected, field.Chain, board.Step()); !d.empty()) return d;
        if (board.Chain() != field.Chain) return Describe(index, "Chain", field.Chain, board.Chain());
        if (board.Score() != field.Score) return Describe(index, "Score", field.Score, board.Score());
        if (index >= static_cast<int32_t>(reported.size()))
            return Describe(index, "Resolve's step count", index + 1, count);
        if (std::string d = CompareStep(index, expected, field.Chain, reported[static_cast<size_t>(index)]);
            !d.empty()) {
            return "in Resolve, " + d;
        }
        ++fieldSteps;
    }
    if (count != fieldSteps) return Describe(count, "Resolve's step count", fieldSteps, count);
    if (board.Step().Kind != BoardStepKind::None) return "the settled Board still steps";
    if (!(resolved == board)) return "Resolve ends elsewhere than Step";
    return CompareCells(field, board);
}

// A position of grid.Width x (grid.Rows - 2) in both, as the CLI loads it: a fresh field
// with the grid pasted in, then the given counters.
struct Pasted {
    Pasted(const CodeGrid& grid, int32_t connections, Start start)
        : TheField(grid.Width, grid.Rows - 2, true, 1, connections, 4, 0),
          TheBoard(Board::FromGrid(grid, connections)) {
        LoadCodeGrid(grid, Record, TheField);
        TheField.Chain = start.Chain;
        TheField.Score = start.Score;
        if (TheBoard) {
            TheBoard->SetChain(start.Chain);
            TheBoard->SetScore(start.Score);
        }
    }

    Field TheField;
    History Record;
    std::optional<Board> TheBoard;  // none when the Board refused the grid
};

inline std::string ResolveGrid(const CodeGrid& grid, int32_t connections, Start start = {}) {
    Pasted pasted(grid, connections, start);
    if (!pasted.TheBoard) return "the Board took no position from the grid";
    return ResolveBoth(pasted.TheField, pasted.Record, *pasted.TheBoard);
}

// Settles the position (from the given counters) in both, places a pair in both as it lands
// coming down from the top (the Field through the pair under control, the Board through
// DropPair), then resolves both again. The pair starts with its pivot in row -1, or a
// standing pair with the other piece on top also from row 0 (where the game deals it), and
// moves down while it fits; a lying pair then tears.
inline std::string DropBoth(const CodeGrid& grid, int32_t connections, int32_t x, int32_t rotation,
                            int32_t pivotKind, int32_t otherKind, Start start = {}) {
    Pasted pasted(grid, connections, start);
    if (!pasted.TheBoard) return "the Board took no position from the grid";
    Field& field = pasted.TheField;
    History& history = pasted.Record;
    Board& board = *pasted.TheBoard;
    if (std::string difference = ResolveBoth(field, history, board); !difference.empty()) {
        return "before the drop, " + difference;
    }

    auto pieces = std::make_unique<Pair>();
    pieces->Pivot = pivotKind;
    pieces->Other = otherKind;
    ActivePair pair(std::move(pieces), x);
    pair.Pieces->YOffset = 0;
    pair.Rotation = rotation;
    pair.Y = -1;
    bool fits = pair.Fits(field, MoveKind::Down);
    if (!fits && rotation == 0) {
        pair.Y = 0;
        fits = pair.Fits(field, MoveKind::Down);
    }
    const bool dropped = board.DropPair(x, rotation, pivotKind, otherKind);
    if (dropped != fits) return std::string("the pair ") + (fits ? "fits" : "does not fit") + " the Field";
    if (!fits) return {};
    for (;;) {
        ++pair.Y;
        if (!pair.Fits(field, MoveKind::Down)) break;
    }
    --pair.Y;
    field.MeasureSplit(pair);
    field.PlacePair(pair, &history);
    field.Chain = 0;  // as the Tearing step does
    field.RefreshLinks();
    if (board.Chain() != 0) return "DropPair left the chain at " + std::to_string(board.Chain());
    return ResolveBoth(field, history, board);
}

}  // namespace BoardAgreement
