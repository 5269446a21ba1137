// morv-cli search: the best placements of the coming pairs on a position.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CliCommands.h"
#include "search/PlacementSearch.h"

struct SearchOptions {
    std::string Code;
    std::vector<PairKinds> Pairs;  // the coming pairs, in the order they are dealt
    SearchGoal Goal;
    int32_t Jobs = 1;
    bool Json = false;  // one JSON object instead of the text lines
};

// "PIVOT OTHER, PIVOT OTHER, ...": kinds 4 to 8, the pairs separated by commas, at most
// PlacementSearch::MaxPairs of them. False with a message when the text is no such list.
bool ParsePairList(std::string_view text, std::vector<PairKinds>& pairs, std::string& error);
// The first options.Count pairs that the pair source of these options deals.
std::vector<PairKinds> DealtPairs(const PairOptions& options);

// Exit status 0 with the sequence found, 1 when the code does not decode or no sequence
// meets the goal.
int RunSearch(const FieldOptions& field, const SearchOptions& options, std::ostream& out, std::ostream& err);
