#include "cli/CodeLine.h"

#include <algorithm>

#include "cli/EchoText.h"

namespace {

// A text of this many characters is no code (the longest real one has 2,820).
constexpr size_t CodeLimit = 5000;
// The echo is cut at 80 bytes; a UTF-8 sequence that starts before the cut needs up to three
// more to be shown whole.
constexpr size_t EchoLimit = 80;
constexpr size_t EchoKept = EchoLimit + 3;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The characters that change how a text is read: blanks, brackets and NUL, as a table.
struct SpecialTable {
    constexpr SpecialTable() {
        for (const char c : {' ', '\t', '\r', '\n', '[', ']', '\0'})
            Special[static_cast<unsigned char>(c)] = true;
    }
    bool Special[256] = {};
};
constexpr SpecialTable Specials;

bool IsSpecial(char c) {
    return Specials.Special[static_cast<unsigned char>(c)];
}

// The first a or b in text, or its size.
size_t FindEither(std::string_view text, char a, char b) {
    const size_t first = text.find(a);
    return std::min(first == std::string_view::npos ? text.size() : first, text.substr(0, first).find(b));
}

}  // namespace

std::optional<std::string_view> CodeLine::BracketedCode(std::string_view text) {
    if (text.empty() || text[0] != '[') return std::nullopt;
    const size_t end = text.find(']', 1);
    if (end == std::string_view::npos || end == 1 || end - 1 >= CodeLimit) return std::nullopt;
    const std::string_view code = text.substr(1, end - 1);
    // Blanks and brackets inside are left to the decoder, which refuses them as Take's code
    // would be refused; a NUL would end Take's code early, so it is not taken here.
    if (code.find('\0') != std::string_view::npos) return std::nullopt;
    return code;
}

void CodeLine::Clear() {
    State = Phase::Leading;
    Text.clear();
    EchoText.clear();
    Offset = 0;
    Start = 0;
    Blanks.clear();
    BlanksLost = false;
}

void CodeLine::Take(std::string_view piece) {
    size_t i = 0;
    while (i < piece.size()) {
        // Once the echo and the code are full, only the characters that end or start a code
        // can matter; the rest streams past unread.
        if (EchoText.size() >= EchoKept && (Text.size() >= CodeLimit || State == Phase::PlainEnded)) {
            const std::string_view rest = piece.substr(i);
            size_t skip = rest.size();
            if (State == Phase::Plain) skip = FindEither(rest, '[', '\0');
            if (State == Phase::PlainEnded) skip = std::min(skip, rest.find('['));
            if (State == Phase::Bracket) skip = FindEither(rest, ']', '\0');
            Blanks.clear();
            BlanksLost = false;
            i += skip;
            Offset += skip;
            if (i == piece.size()) return;
        } else if ((State == Phase::Done || State == Phase::NoCode) && EchoText.size() >= EchoKept) {
            Offset += piece.size() - i;  // nothing of the rest can matter
            return;
        } else if ((State == Phase::Plain || State == Phase::Bracket) && Blanks.empty() &&
                   !IsSpecial(piece[i])) {
            // A run of plain characters inside the code goes in whole, as far as it fits.
            size_t end = i + 1;
            while (end < piece.size() && !IsSpecial(piece[end])) ++end;
            const std::string_view run = piece.substr(i, end - i);
            EchoText.append(
                run.substr(0, std::min(run.size(), EchoKept - std::min(EchoKept, EchoText.size()))));
            Text.append(run.substr(0, std::min(run.size(), CodeLimit - std::min(CodeLimit, Text.size()))));
            Offset += run.size();
            i = end;
            continue;
        }
        Put(piece[i]);
        ++Offset;
        ++i;
    }
}

void CodeLine::Put(char c) {
    if (IsBlank(c)) {
        if (State == Phase::Leading) return;
        // Kept only once something follows: blanks at the end of the text do not count.
        if (Blanks.size() <= CodeLimit) {
            Blanks.push_back(c);
        } else {
            BlanksLost = true;
        }
        return;
    }
    if (State == Phase::Leading) {
        State = Phase::Plain;
        Start = Offset;
    }
    for (char blank : Blanks) PutKept(blank);
    // More blanks than fit: a code that holds them is too long whatever else it holds.
    if (BlanksLost && (State == Phase::Plain || State == Phase::Bracket)) Text.resize(CodeLimit, ' ');
    Blanks.clear();
    BlanksLost = false;
    PutKept(c);
}

void CodeLine::PutKept(char c) {
    if (EchoText.size() < EchoKept) EchoText.push_back(c);
    switch (State) {
        case Phase::Plain:
            if (c == '\0') {
                State = Phase::PlainEnded;
            } else if (c == '[') {
                State = Phase::Bracket;
                Start = Offset + 1;
                Text.clear();
            } else {
                Append(c);
            }
            break;
        case Phase::PlainEnded:
            if (c == '[') State = Phase::NoCode;  // the text up to its NUL holds no "["
            break;
        case Phase::Bracket:
            if (c == ']' || c == '\0') {
                State = Text.empty() ? Phase::NoCode : Phase::Done;
            } else {
                Append(c);
            }
            break;
        default: break;
    }
}

void CodeLine::Append(char c) {
    if (Text.size() < CodeLimit) Text.push_back(c);
}

std::optional<std::string_view> CodeLine::Code() const {
    if (State == Phase::Leading || State == Phase::NoCode) return std::nullopt;
    if (Text.empty() || Text.size() >= CodeLimit) return std::nullopt;
    return std::string_view(Text);
}

std::string_view CodeLine::Echo() const {
    return EchoStart(EchoText, EchoLimit);
}
