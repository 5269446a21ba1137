/*
 * Resolves a position one stage per call, a fall or an erasure but not both, so callers repeat
 * check and step until the check fails.
 */
#include "tools/FieldStep.h"

#include "field/Field.h"
#include "tools/History.h"

bool CanStepField(Field& field) {
    return field.ApplyGravity(true, nullptr, false) || field.FindGroups(false, nullptr);
}

StepResult StepField(Field& field, History& history) {
    StepResult result;
    if (field.ApplyGravity(true, &history, true)) {
        field.RefreshLinks();
        result.Fell = true;
        return result;
    }
    int64_t points = 0;
    field.FindGroups(true, &points);
    // Counted before EraseMarked, while the marks still stand; marked cells of other kinds stay
    // out of Pieces.
    for (int32_t x = 0; x < field.Width; ++x) {
        for (int32_t y = 0; y < field.Height; ++y) {
            const Cell& cell = field.CellAt(x, y);
            if (cell.Erasing && IsColourKind(cell.Kind)) ++result.Pieces;
        }
    }
    result.Erased = result.Pieces > 0;
    field.EraseMarked(history);
    result.Points = points;
    result.Added = field.AddScore(points);
    // Undo subtracts ScoreDelta, so it must hold the capped gain, not the computed points.
    history.Current->ScoreDelta += result.Added;
    return result;
}
