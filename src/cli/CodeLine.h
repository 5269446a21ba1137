// What one line or argument holds: its field code and its start for messages, found while
// the text streams past, so that a line of any length is held only as far as it can matter.
//
// The code is the text inside the first "[" up to the next "]" (or the end), as a paste
// reads the clipboard, or the whole text when it holds no "[", without surrounding blanks.
// A text ends at its first NUL, as a C string does. No code is 5,000 characters or longer,
// so a longer one is no code, and nothing past its first 5,000 characters is kept.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class CodeLine {
  public:
    // The text inside a leading "[" up to the first "]", for a text of that simple form: when
    // it decodes, it is the code that Take and Code find there (a blank or bracket inside
    // makes both fail to decode). None when there is no such "]", the inside is empty or too
    // long, or it holds a NUL; Take then reads the text in full.
    static std::optional<std::string_view> BracketedCode(std::string_view text);

    void Clear();
    // The next piece of the text.
    void Take(std::string_view piece);

    // The text holds nothing but blanks.
    bool Blank() const { return State == Phase::Leading; }
    // The code, none when the text holds none that can decode by its form alone.
    std::optional<std::string_view> Code() const;
    // Where the code stands in the whole text (bytes from its start); only with a Code().
    size_t CodeOffset() const { return Start; }
    // The start of the text without its leading blanks, at most 80 bytes, raw: escape it
    // before it is shown.
    std::string_view Echo() const;

  private:
    enum class Phase {
        Leading,     // only blanks so far
        Plain,       // no "[" and no NUL so far: the whole text is the code
        PlainEnded,  // a NUL before any "[": the code ended at the NUL unless a "[" follows
        Bracket,     // inside the first "["
        Done,        // the code has ended; the rest does not matter
        NoCode,      // a "[" after a NUL, or an empty bracket: nothing decodes
    };

    void Put(char c);
    void PutKept(char c);
    void Append(char c);

    Phase State = Phase::Leading;
    std::string Text;  // the code's characters, at most the longest code + 1
    std::string EchoText;
    size_t Offset = 0;        // bytes of the text taken so far
    size_t Start = 0;         // offset of the code's first character
    std::string Blanks;       // blanks taken but not yet kept: they may be trailing ones
    bool BlanksLost = false;  // more blanks than any code can hold
};
