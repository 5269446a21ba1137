// The share text: a position's field code with the pairs that are to come, in the forms a
// player passes around.
//
//   [CODE]                         the field code alone, as COPY writes it
//   [CODE] next=12 21 33           the share text: each pair two digits, pivot first
//   ANYTHING#CODE&next=12,21,33    a link, the code and pairs in its fragment
//
// A digit is a colour as the text pictures write it: 1 to 5 for the colour kinds 4 to 8.
// Only the standard library is used, so that every shell and the command line read the same
// texts the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ShareText {

// The kinds (4..8) of one coming pair.
struct PairKinds {
    int32_t Pivot = 0;
    int32_t Other = 0;
    bool operator==(const PairKinds&) const = default;
};

// How the text held its code.
enum class Form {
    Bracketed,  // inside "[" and "]", as a paste reads the clipboard
    Link,       // the fragment of a link, after its first "#"
    Bare,       // the whole text, without surrounding blanks
};

struct Shared {
    Form TextForm = Form::Bare;
    std::string Code;                // without brackets; may still fail to decode
    std::vector<PairKinds> Pairs;    // empty when the text gives none
    bool PairsMalformed = false;     // a "next=" stood there but could not be read
};

// More pairs than any queue or search could use are no share text.
inline constexpr size_t MaxPairs = 128;

// The kind of a pair digit ('1'..'5'), 0 for any other character.
int32_t KindOfDigit(char c);
// The digit of a colour kind, '?' for a kind that is no colour.
char DigitOfKind(int32_t kind);

// The code and pairs that a text stands for. The text ends at its first NUL. A "[" anywhere
// makes it bracketed, as a paste reads it; otherwise a "#" makes it a link; otherwise the
// whole text is the code. After a bracketed code the pairs are read only from a "next="
// that follows the "]" after blanks: any other text there is ignored, as a paste ignores it.
// None when there is no code at all (no text inside the brackets, nothing after "#").
std::optional<Shared> Parse(std::string_view text);

// The pairs of "12 21 33" (separator ' ', blanks around and between allowed) or "12,21,33"
// (','). None when anything else stands there, or more than MaxPairs.
std::optional<std::vector<PairKinds>> ParsePairs(std::string_view text, char separator = ' ');

// "12 21 33": the pairs' digits, separated by single spaces (commas in a link).
std::string FormatPairs(const std::vector<PairKinds>& pairs, char separator = ' ');
// "[CODE] next=12 21 33", or "[CODE]" without pairs.
std::string Format(std::string_view code, const std::vector<PairKinds>& pairs);
// "CODE&next=12,21,33", or "CODE" without pairs: what follows the "#" of a link.
std::string FormatLinkFragment(std::string_view code, const std::vector<PairKinds>& pairs);

}  // namespace ShareText
