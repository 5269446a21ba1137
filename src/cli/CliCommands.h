// The subcommands of morv-cli. Each returns the process's exit status.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/ChainReport.h"
#include "tools/FieldCode.h"

inline constexpr std::string_view VersionText = "MORV ver.0.65";

struct FieldOptions {
    int32_t Width = 6;
    int32_t Height = 12;
    int32_t Connections = 4;
    // Set when --width or --height was given: that size then holds for every code. A size
    // not given is the code's own.
    bool WidthGiven = false;
    bool HeightGiven = false;
};

struct ResolveOptions {
    bool Summary = false;
    AnswerFormat Format = AnswerFormat::Text;
    bool NoHeader = false;  // tsv without its header line, for pieces of one input
    int32_t Jobs = 1;       // positions resolved at once, 1 or more
};

struct PairOptions {
    uint32_t Seed = 0;
    int32_t Colours = 4;
    std::string Order;  // digits 0..4, empty for none
    int32_t Count = 16;
};

// A decimal whole number from low to high: digits only, any number of leading zeros.
bool ParseWholeNumber(std::string_view text, int64_t low, int64_t high, int64_t& value);
// "--NAME must be between LOW and HIGH", the message of every number option out of range.
std::string RangeMessage(std::string_view name, int64_t low, int64_t high);
bool ParseSeed(const std::string& text, uint32_t& seed);
bool CheckOrder(const PairOptions& options, std::string& error);
// The first options.Count pairs that the pair source of these options deals, given to
// take(pivot, other) in order until it returns false.
void DealPairs(const PairOptions& options, const std::function<bool(int32_t pivot, int32_t other)>& take);

// The code that a text stands for: inside its brackets when it holds a "[", else the whole
// text, without surrounding blanks; the text ends at its first NUL. None when there is no
// code a decoder could take by its form (an empty "[]", 5,000 characters or more).
std::optional<std::string_view> CodeOfArgument(std::string_view text);
// The field that a code is read into: where --width or --height did not fix a size, the
// code's own. When a fixed size differs from the code's, warning (if given) gets a line
// naming both; it is left alone otherwise.
FieldOptions FieldForCode(const FieldOptions& options, std::string_view code, std::string* warning);
// Decodes a code into the grid of FieldForCode's field, as a paste into that field would.
std::optional<CodeGrid> DecodeCode(const FieldOptions& options, std::string_view code, std::string* warning);
// The same into a grid that is reused (its size and cells are replaced): no allocation once
// the grid has held a field of that size. False, the grid left undefined, when it fails.
bool DecodeCodeInto(const FieldOptions& options, std::string_view code, CodeGrid& grid, std::string* warning);
std::optional<CodeGrid> DecodeArgument(const FieldOptions& options, std::string_view text,
                                       std::string* warning = nullptr);
// For the commands that take one CODE (show, render): the field to read it into, after the
// size warning on err; none after "cannot decode" on err.
std::optional<FieldOptions> FieldOfCodeArgument(const FieldOptions& options, std::string_view text,
                                                std::ostream& err);

int RunResolve(const FieldOptions& options, const ResolveOptions& resolve,
               const std::vector<std::string>& codes, std::istream& in, std::ostream& out, std::ostream& err);
int RunShow(const FieldOptions& options, const std::string& code, std::ostream& out, std::ostream& err);
int RunEncode(const FieldOptions& options, std::istream& in, std::ostream& out, std::ostream& err);
int RunPairs(const PairOptions& options, std::ostream& out, std::ostream& err);
