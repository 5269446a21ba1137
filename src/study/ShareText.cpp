/*
 * Reads a field code and its coming pairs out of loose text, and writes them back in the same
 * notations. Parse cuts the text at a NUL, picks one of three forms, copies the code out and hands
 * whatever follows "next=" to ParsePairs. Unreadable pairs cost only the pairs: the code is still
 * returned, with PairsMalformed set. Format and FormatLinkFragment go the other way through
 * FormatPairs. Nothing is kept between calls.
 */
#include "study/ShareText.h"

namespace ShareText {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

constexpr std::string_view NextKey = "next=";

}  // namespace

// A share text typed by hand may hold several blanks, and a line may end in blanks or CRLF.
std::optional<std::vector<PairKinds>> ParsePairs(std::string_view text, char separator) {
    std::vector<PairKinds> pairs;
    text = Trimmed(text);
    while (!text.empty()) {
        // The limit is tested before a pair is read, so one pair too many refuses the whole list
        // instead of cutting it short.
        if (text.size() < 2 || pairs.size() == MaxPairs) return std::nullopt;
        const PairKinds pair{KindOfDigit(text[0]), KindOfDigit(text[1])};
        if (pair.Pivot == 0 || pair.Other == 0) return std::nullopt;
        pairs.push_back(pair);
        text.remove_prefix(2);
        if (text.empty()) break;
        if (separator == ' ') {
            // The end was trimmed already, so a blank here has another pair or a wrong character
            // after it.
            if (!IsBlank(text.front())) return std::nullopt;
            text = Trimmed(text);
        } else {
            // A size of 1 means the separator ends the text, so "12," is refused. Blanks are not
            // skipped in this form: in "12, 21" the blank is read as a digit and fails.
            if (text.front() != separator || text.size() == 1) return std::nullopt;
            text.remove_prefix(1);
        }
    }
    // Empty or blank text ends up here with no pairs, which counts as success and not as
    // malformed.
    return pairs;
}

int32_t KindOfDigit(char c) {
    // '3' gives 4 + 2 = 6.
    return c >= '1' && c <= '5' ? 4 + (c - '1') : 0;
}

char DigitOfKind(int32_t kind) {
    // ParsePairs refuses the '?', so a kind out of range cannot come back as a colour.
    return kind >= 4 && kind <= 8 ? static_cast<char>('1' + (kind - 4)) : '?';
}

std::optional<Shared> Parse(std::string_view text) {
    const size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    Shared shared;

    const size_t open = text.find('[');
    if (open != std::string_view::npos) {
        shared.TextForm = Form::Bracketed;
        const std::string_view inside = text.substr(open + 1);
        const size_t close = inside.find(']');
        // Without a "]" the count is npos and everything after "[" becomes the code; no pairs are
        // looked for then.
        shared.Code = std::string(inside.substr(0, close));
        if (shared.Code.empty()) return std::nullopt;
        if (close == std::string_view::npos) return shared;
        std::string_view rest = inside.substr(close + 1);
        while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
        // substr shortens itself at the end of the text, so a short rest just compares unequal.
        if (rest.substr(0, NextKey.size()) != NextKey) return shared;
        const std::optional<std::vector<PairKinds>> pairs = ParsePairs(rest.substr(NextKey.size()), ' ');
        if (pairs) {
            shared.Pairs = *pairs;
        } else {
            shared.PairsMalformed = true;
        }
        return shared;
    }

    const size_t hash = text.find('#');
    if (hash != std::string_view::npos) {
        shared.TextForm = Form::Link;
        // Trimming here keeps a trailing line end out of the code and out of the last parameter.
        const std::string_view fragment = Trimmed(text.substr(hash + 1));
        const size_t amp = fragment.find('&');
        shared.Code = std::string(fragment.substr(0, amp));
        if (shared.Code.empty()) return std::nullopt;
        if (amp == std::string_view::npos) return shared;
        // Parameters after the code; only "next" is read, and a later one of the same name
        // would be ambiguous.
        std::string_view params = fragment.substr(amp + 1);
        bool seen = false;
        while (true) {
            const size_t end = params.find('&');
            const std::string_view param = params.substr(0, end);
            if (param.substr(0, NextKey.size()) == NextKey) {
                const std::optional<std::vector<PairKinds>> pairs = ParsePairs(param.substr(NextKey.size()), ',');
                // In "next=12&next=21" the second one also drops the pairs already stored from the
                // first.
                if (!pairs || seen) {
                    shared.Pairs.clear();
                    shared.PairsMalformed = true;
                    return shared;
                }
                shared.Pairs = *pairs;
                seen = true;
            }
            if (end == std::string_view::npos) break;
            params.remove_prefix(end + 1);
        }
        return shared;
    }

    shared.Code = std::string(Trimmed(text));
    if (shared.Code.empty()) return std::nullopt;
    return shared;
}

std::string FormatPairs(const std::vector<PairKinds>& pairs, char separator) {
    std::string text;
    text.reserve(pairs.size() * 3);
    for (const PairKinds& pair : pairs) {
        if (!text.empty()) text += separator;
        text += DigitOfKind(pair.Pivot);
        text += DigitOfKind(pair.Other);
    }
    return text;
}

std::string Format(std::string_view code, const std::vector<PairKinds>& pairs) {
    std::string text;
    // The 8 is two brackets plus the six characters of " next=".
    text.reserve(code.size() + 8 + 3 * pairs.size());
    text += '[';
    text += code;
    text += ']';
    if (!pairs.empty()) {
        text += " next=";
        text += FormatPairs(pairs, ' ');
    }
    return text;
}

std::string FormatLinkFragment(std::string_view code, const std::vector<PairKinds>& pairs) {
    std::string text(code);
    if (!pairs.empty()) text += "&next=" + FormatPairs(pairs, ',');
    return text;
}

}  // namespace ShareText
