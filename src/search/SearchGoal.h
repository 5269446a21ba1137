// What a search for placements tries to reach.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct SearchGoal {
    enum Kind : int32_t {
        // The longest chain of any one resolution; ties by the total score, then by fewer
        // pieces left.
        Chains,
        // The total score; ties by fewer pieces left.
        Score,
        // No colour piece and no garbage left after the last resolution, hidden rows
        // included; the shortest such sequence, ties by the score, then fewer pieces left.
        Clear,
        // Some resolution reaches at least MinChain chains; the shortest such sequence, ties
        // as for Clear.
        ChainsAtLeast,
        // Build the longest chain, then fire it: the longest chain of one resolution, ties as
        // for Chains, the sequence ending with the pair that fires it.
        Fire,
    };
    Kind Goal = Chains;
    int32_t MinChain = 0;  // ChainsAtLeast only, 1 or more

    // "chains", "score", "clear", "chains=N" with N from 1 to 100000, or "fire".
    static std::optional<SearchGoal> Parse(std::string_view text);
    // The goal as Parse reads it.
    std::string Name() const;
    // Shortest-sequence goals: the search stops at the first pair that meets them.
    bool WantsShortest() const { return Goal == Clear || Goal == ChainsAtLeast; }
};
