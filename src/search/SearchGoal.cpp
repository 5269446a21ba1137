/*
 * Translates between a goal's text and its value, so that Name gives back what Parse accepts.
 */
#include "search/SearchGoal.h"

std::optional<SearchGoal> SearchGoal::Parse(std::string_view text) {
    if (text == "chains") return SearchGoal{Chains, 0};
    if (text == "score") return SearchGoal{Score, 0};
    if (text == "clear") return SearchGoal{Clear, 0};
    if (text == "fire") return SearchGoal{Fire, 0};
    constexpr std::string_view prefix = "chains=";
    // substr clamps to the text's length, so a shorter text just fails the comparison.
    if (text.substr(0, prefix.size()) != prefix) return std::nullopt;
    const std::string_view digits = text.substr(prefix.size());
    // Six digits at most keep n below 1000000, so the sum cannot overflow; leading zeros pass,
    // "chains=007" giving 7.
    if (digits.empty() || digits.size() > 6) return std::nullopt;
    int32_t n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n < 1 || n > 100000) return std::nullopt;
    return SearchGoal{ChainsAtLeast, n};
}

std::string SearchGoal::Name() const {
    switch (Goal) {
        case Chains: return "chains";
        case Score: return "score";
        case Clear: return "clear";
        case ChainsAtLeast: return "chains=" + std::to_string(MinChain);
        case Fire: return "fire";
    }
    // Reached only with a value outside the enumerators.
    return "chains";
}
