// morv-cli search: the best placements of the coming pairs on a position, or on each
// position of the input, one per line.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CliCommands.h"
#include "search/PlacementSearch.h"

struct SearchOptions {
    std::string Code;  // empty or "-": a position on each line of the input instead
    std::vector<PairKinds> Pairs;  // the coming pairs, in the order they are dealt
    SearchGoal Goal;
    int32_t Jobs = 1;
    AnswerFormat Format = AnswerFormat::Text;
    SearchLimits Limits;  // for each position
    int32_t Top = 0;      // 1 or more: the best first placements, each with its value
    int32_t Beam = 0;     // 1 or more: the beam search of this width instead of every sequence
    // SIGINT and SIGTERM stop the search, which then answers with what it has (set by the
    // program, not by tests, which must keep the runner's own handling).
    bool CatchSignals = false;
    bool Progress = false;  // a progress line on err, redrawn in place: err is a terminal
};

// "PIVOT OTHER, PIVOT OTHER, ...": kinds 4 to 8, the pairs separated by commas, at most
// maxPairs of them. False with a message when the text is no such list.
bool ParsePairList(std::string_view text, std::vector<PairKinds>& pairs, std::string& error,
                   int32_t maxPairs = PlacementSearch::MaxPairs);
// The first options.Count pairs that the pair source of these options deals, from the
// first-th on (counting from 1).
std::vector<PairKinds> DealtPairs(const PairOptions& options, int32_t first = 1);

// Exit statuses: 0 with the best sequence, proven; 1 when a code does not decode, no sequence
// meets the goal or the output fails; when a search stopped early and answered with the best
// it had found: 3 for the time limit, 4 for the placement limit, 130 for SIGINT, 143 for
// SIGTERM.
int RunSearch(const FieldOptions& field, const SearchOptions& options, std::istream& in, std::ostream& out,
              std::ostream& err);
int RunSearch(const FieldOptions& field, const SearchOptions& options, std::ostream& out, std::ostream& err);
