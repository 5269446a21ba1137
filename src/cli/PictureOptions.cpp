// What the options of render and animate take: decimal numbers, moves, and search's answers.
#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>
#include <optional>

#include "cli/EchoText.h"
#include "cli/PictureCommands.h"

// Strict readers that take a text whole or refuse it, with the refusal given as an enum value or a
// message. ParseDecimal's result is what DecimalMessage puts into words. ParseMoves writes columns
// and rotations into pairs that already exist, while ReadSearchAnswer builds its pairs from a line
// of JSON. It drives JsonReader through nested callbacks that share one cursor and one failure
// flag; the flag stays set, so the outcome is judged once, after the whole line is read.
DecimalText ParseDecimal(std::string_view text, double low, double high, double& value) {
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        // The sign is taken off here because from_chars refuses a leading '+'. A second sign, as
        // in "--1", then fails the character check below.
        text.remove_prefix(1);
    }
    size_t digits = 0;
    size_t points = 0;
    for (const char c : text) {
        if (c == '.') {
            ++points;
        } else if (c >= '0' && c <= '9') {
            ++digits;
        } else {
            // This also refuses exponents, "inf" and "nan", which a number parser might otherwise
            // accept.
            return DecimalText::NotANumber;
        }
    }
    // A lone "." or a bare sign has no digit and is refused, while ".5" and "5." pass.
    if (digits == 0 || points > 1) return DecimalText::NotANumber;
    double number = 0;
#if defined(__cpp_lib_to_chars)
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number, std::chars_format::fixed);
    if (stop != end || (error != std::errc{} && error != std::errc::result_out_of_range))
        return DecimalText::NotANumber;
    if (error == std::errc::result_out_of_range) return DecimalText::OutOfRange;
#else
    // A C++ library without from_chars for doubles (the web build's): the classic locale's
    // stream reads the same digits, and fails only when they are out of range.
    std::istringstream in{std::string(text)};
    // The classic locale keeps '.' as the decimal point whatever the global locale is.
    in.imbue(std::locale::classic());
    in >> number;
    if (!in) return DecimalText::OutOfRange;
#endif
    if (negative) number = -number;
    if (number == 0) number = 0;  // "-0" is zero
    // Written as a negated "inside" test so that a value that compares false with everything would
    // be refused too. The caller's value is assigned only after this, so it keeps its old content
    // on any refusal.
    if (!(number >= low && number <= high)) return DecimalText::OutOfRange;
    value = number;
    return DecimalText::Valid;
}

std::string DecimalMessage(DecimalText result, std::string_view name, std::string_view unit,
                           std::string_view example, std::string_view low, std::string_view high,
                           std::string_view text) {
    // Any result other than NotANumber gets the range message, so call this only after a refusal.
    if (result == DecimalText::NotANumber) {
        return std::string(name) + " takes a number of " + std::string(unit) + " such as " + std::string(example) +
               ", not '" + EscapedText(text.substr(0, 40)) + "'";
    }
    return std::string(name) + " must be between " + std::string(low) + " and " + std::string(high);
}

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

// Overwrites Column and Rotation in order and leaves the other fields of each pair alone. For "2
// 0, 3 1" the first comma is at 3, giving "2 0"; start becomes 4 and the rest trims to "3 1". On
// false, the pairs before the bad item may already be changed.
bool ParseMoves(std::string_view text, std::vector<PlayedPair>& pairs, std::string& error) {
    size_t at = 0;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        // With no further comma, npos as the length takes the rest of the text. After a trailing
        // comma start equals the text's size, which substr allows, and the item is empty.
        const std::string_view item = Trimmed(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
        const size_t blank = item.find_first_of(" \t");
        int64_t column = -1, rotation = -1;
        // An empty item has no blank and so fails here; an empty text is therefore refused even
        // when there are no pairs.
        const bool read = blank != std::string_view::npos &&
                          ParseWholeNumber(item.substr(0, blank), 0, 63, column) &&
                          ParseWholeNumber(Trimmed(item.substr(blank)), 0, 3, rotation);
        if (!read) {
            error = "takes a column (0 to 63) and a rotation (0 to 3) per pair, such as \"2 0, 3 1\": '" +
                    EscapedText(item.substr(0, 40)) + "'";
            return false;
        }
        // Must come before the writes below, which would otherwise index past the last pair.
        if (at == pairs.size()) {
            error = "gives more moves than there are pairs (" + std::to_string(pairs.size()) + ")";
            return false;
        }
        pairs[at].Column = static_cast<int32_t>(column);
        pairs[at].Rotation = static_cast<int32_t>(rotation);
        ++at;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (at != pairs.size()) {
        error = "gives " + std::to_string(at) + " moves for " + std::to_string(pairs.size()) + " pairs";
        return false;
    }
    return true;
}

namespace {

// A small reader of the JSON that search writes: objects, arrays, strings, numbers, true,
// false and null, nested at most a few levels. It looks for the few fields animate needs and
// steps over every other value whole, so fields added later do no harm.
class JsonReader {
  public:
    // Keeps only a view, so the text must outlive the reader.
    explicit JsonReader(std::string_view text) : Text(text) {}

    bool Failed() const { return Failure; }
    // For callers that find a missing delimiter themselves: Take only answers false and does not
    // count a mismatch as a failure.
    void MarkFailed() { Failure = true; }

    void SkipBlanks() {
        while (At < Text.size() && (Text[At] == ' ' || Text[At] == '\t' || Text[At] == '\r' || Text[At] == '\n'))
            ++At;
    }
    // Moves past c only when it is next; on a mismatch just the blanks are consumed, so another
    // character can be tried.
    bool Take(char c) {
        SkipBlanks();
        if (At < Text.size() && Text[At] == c) {
            ++At;
            return true;
        }
        return false;
    }
    bool Peek(char c) {
        SkipBlanks();
        return At < Text.size() && Text[At] == c;
    }
    bool AtEnd() {
        SkipBlanks();
        return At == Text.size();
    }

    std::optional<std::string> String() {
        if (!Take('"')) return Fail();
        std::string out;
        while (At < Text.size() && Text[At] != '"') {
            char c = Text[At++];
            if (c == '\\') {
                if (At >= Text.size()) return Fail();
                const char e = Text[At++];
                switch (e) {
                    case 'n': c = '\n'; break;
                    case 't': c = '\t'; break;
                    case 'r': c = '\r'; break;
                    case 'b': c = '\b'; break;
                    case 'f': c = '\f'; break;
                    case 'u': {
                        // Only the code itself matters here; a character outside ASCII
                        // becomes '?', which no code holds.
                        if (At + 4 > Text.size()) return Fail();
                        unsigned value = 0;
                        const auto [end, error] = std::from_chars(Text.data() + At, Text.data() + At + 4, value, 16);
                        // Requires exactly four hex digits: "00g1" stops at the 'g' and fails.
                        // "0041" gives 'A', "00e9" gives '?'.
                        if (error != std::errc{} || end != Text.data() + At + 4) return Fail();
                        At += 4;
                        c = value < 0x80 ? static_cast<char>(value) : '?';
                        break;
                    }
                    // The quote, the backslash and the slash stand for themselves.
                    default: c = e;
                }
            }
            out += c;
        }
        if (!Take('"')) return Fail();
        return out;
    }

    // The scan gathers digits and minus signs loosely and from_chars decides: "1-2" stops early
    // and fails, as does an empty run. For "1.5" it returns 1 and leaves ".5", which fails the
    // caller's next delimiter.
    std::optional<int64_t> Integer() {
        SkipBlanks();
        const size_t start = At;
        while (At < Text.size() && (Text[At] == '-' || (Text[At] >= '0' && Text[At] <= '9'))) ++At;
        int64_t value = 0;
        const auto [end, error] = std::from_chars(Text.data() + start, Text.data() + At, value);
        if (error != std::errc{} || end != Text.data() + At) return Fail();
        return value;
    }

    // Steps over one value of any kind.
    void Skip(int depth = 0) {
        // Bounds the recursion, so deeply nested input fails instead of exhausting the stack.
        if (depth > 64) {
            Failure = true;
            return;
        }
        SkipBlanks();
        if (At >= Text.size()) {
            Failure = true;
            return;
        }
        const char c = Text[At];
        if (c == '"') {
            // The text is dropped, but a malformed string still sets Failure.
            String();
        } else if (c == '{' || c == '[') {
            const char close = c == '{' ? '}' : ']';
            ++At;
            if (Take(close)) return;
            do {
                if (c == '{') {
                    String();
                    if (!Take(':')) Failure = true;
                }
                Skip(depth + 1);
            } while (!Failure && Take(','));
            if (!Take(close)) Failure = true;
        } else {
            // A number, true, false or null: up to the next delimiter.
            while (At < Text.size() && Text[At] != ',' && Text[At] != '}' && Text[At] != ']' && Text[At] != ' ')
                ++At;
        }
    }

    // Calls field(name) for each member of an object; field reads or skips its value.
    template <typename Field>
    void Members(Field field) {
        if (!Take('{')) {
            Failure = true;
            return;
        }
        if (Take('}')) return;
        do {
            const std::optional<std::string> name = String();
            if (!name || !Take(':')) {
                Failure = true;
                return;
            }
            // The callback must consume exactly the value, since the next character is expected to
            // be ',' or '}'.
            field(*name);
        } while (!Failure && Take(','));
        if (!Take('}')) Failure = true;
    }

  private:
    std::nullopt_t Fail() {
        Failure = true;
        return std::nullopt;
    }

    std::string_view Text;
    size_t At = 0;
    bool Failure = false;
};

}  // namespace

bool ReadSearchAnswer(std::string_view line, std::string& input, std::vector<PlayedPair>& pairs,
                      std::string& error) {
    JsonReader json(line);
    pairs.clear();
    input.clear();
    std::string reported;
    bool hasPairs = false;
    // The type is tested along with the name, so a null "error" or "pairs" falls through to Skip
    // and counts as absent. Take('[') consumes the bracket and therefore has to come after the
    // name test.
    json.Members([&](const std::string& name) {
        if (name == "input" && json.Peek('"')) {
            input = json.String().value_or("");
        } else if (name == "error" && json.Peek('"')) {
            reported = json.String().value_or("an error");
        } else if (name == "pairs" && json.Take('[')) {
            hasPairs = true;
            // Leaves only this callback. An empty array still counts as having pairs, so the
            // answer is accepted with none.
            if (json.Take(']')) return;
            do {
                PlayedPair pair;
                json.Members([&](const std::string& field) {
                    int32_t* value = field == "pivot"      ? &pair.Pivot
                                     : field == "other"    ? &pair.Other
                                     : field == "column"   ? &pair.Column
                                     : field == "rotation" ? &pair.Rotation
                                                           : nullptr;
                    if (value == nullptr) return json.Skip();
                    const std::optional<int64_t> number = json.Integer();
                    // Checked before narrowing: 4294967300 would otherwise turn into 4 and pass as
                    // a kind. A number outside these bounds leaves the field at its initial value.
                    if (number && *number >= -1000 && *number <= 1000) *value = static_cast<int32_t>(*number);
                });
                pairs.push_back(pair);
            } while (!json.Failed() && json.Take(','));
            if (!json.Take(']')) json.MarkFailed();
        } else {
            json.Skip();
        }
    });
    // Comes first because fields gathered from a malformed line mean nothing; AtEnd also refuses
    // text after the object.
    if (json.Failed() || !json.AtEnd()) {
        error = "the input is not a line of search --format jsonl";
        return false;
    }
    // Tested before the pairs, so that the search's own message wins over the one about missing
    // pairs.
    if (!reported.empty()) {
        error = "the search reported: " + reported;
        return false;
    }
    if (!hasPairs) {
        error = "the search's answer has no pairs (no sequence met its goal)";
        return false;
    }
    // Ranges are judged only here, after parsing, so a field the line left out is held to the same
    // limits through its initial value.
    for (const PlayedPair& pair : pairs) {
        if (pair.Pivot < 4 || pair.Pivot > 8 || pair.Other < 4 || pair.Other > 8 || pair.Column < 0 ||
            pair.Column > 63 || pair.Rotation < 0 || pair.Rotation > 3) {
            error = "the search's answer has a pair that is no pair of kinds 4 to 8 with a column and a rotation";
            return false;
        }
    }
    return true;
}
