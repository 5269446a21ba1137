// resolve over a stream of codes: the lines are answered by one or more workers, in input
// order, with memory bounded whatever the length of the input and of the answers.
#pragma once

#include <ostream>

#include "cli/CliCommands.h"
#include "cli/LineSource.h"
#include "cli/LineStream.h"
#include "cli/OutputBuffer.h"

class ResolveStream {
  public:
    ResolveStream(const FieldOptions& field, const ResolveOptions& resolve) : Field(field), Resolve(resolve) {}

    // Answers every line of source on out and the size warnings on err. True when every code
    // decoded; stops early once out fails (out.Failed() then tells).
    bool Run(BlockSource& source, OutputBuffer& out, std::ostream& err) const;

  private:
    FieldOptions Field;
    ResolveOptions Resolve;
};
