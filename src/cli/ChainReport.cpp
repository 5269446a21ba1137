#include "cli/ChainReport.h"

#include "cli/CliCommands.h"
#include "field/Field.h"
#include "tools/FieldStep.h"
#include "tools/History.h"

void ResolvePosition(const FieldOptions& options, const CodeGrid& grid, bool summary, std::string& out) {
    // A position pasted into a fresh game: Chain and Score start at 0.
    Field field(options.Width, options.Height, true, 1, options.Connections, 4, 0);
    History history;
    LoadCodeGrid(grid, history, field);
    while (CanStepField(field)) {
        const StepResult step = StepField(field, history);
        if (summary) continue;
        if (step.Fell) {
            out += "fall\n";
        } else {
            out += "erase chain=";
            out += std::to_string(field.Chain);
            out += " erased=";
            out += std::to_string(step.Pieces);
            out += " points=";
            out += std::to_string(step.Points);
            out += '\n';
        }
    }
    std::string code;
    EncodeFieldCode(GridOfField(field), code);
    out += "total chains=";
    out += std::to_string(field.Chain);
    out += " score=";
    out += std::to_string(field.Score);
    out += " final=[";
    out += code;
    out += "]\n";
}
