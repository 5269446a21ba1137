// Resolving one position step by step, as repeated STEP clicks do, with a line per step.
#pragma once

#include <string>

#include "tools/FieldCode.h"

struct FieldOptions;

// Appends the lines of one position to out: a line per fall and per erasure unless summary,
// then the total line.
void ResolvePosition(const FieldOptions& options, const CodeGrid& grid, bool summary, std::string& out);
