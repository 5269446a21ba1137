/*
 * Prepares input text for display by cutting, escaping and quoting it. The steps belong in that
 * order: EchoStart works on raw bytes, and a cut after AppendEscaped could split an escape, while
 * AppendJsonString handles only quotes and backslashes and relies on the escaping before it.
 */
#include "cli/EchoText.h"

#include <cstdint>

#include "config/Utf8.h"

namespace {

// Length of the character whose UTF-8 sequence starts at text[at], 0 where none does.
size_t CharacterLength(std::string_view text, size_t at) {
    uint32_t codePoint;
    return Utf8CharacterLength(text, at, codePoint);
}

void AppendHexEscape(std::string& out, uint8_t byte) {
    constexpr char Digits[] = "0123456789abcdef";
    out += "\\x";
    out += Digits[byte >> 4];
    out += Digits[byte & 15];
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<uint8_t>(text[i]);
        // A bad byte has length 0 and is escaped alone, so a valid character right behind it is
        // still found. C2 85 becomes \xc2\x85, while C2 A0 stays as it is. A backslash in the
        // input is kept unchanged.
        const size_t length = CharacterLength(text, i);
        // C0 controls and DEL, and the C1 controls U+0080 to U+009F (C2 80 to C2 9F).
        const bool control = length == 1
                                 ? byte < 0x20 || byte == 0x7F
                                 : length == 2 && byte == 0xC2 && static_cast<uint8_t>(text[i + 1]) < 0xA0;
        if (length == 0 || control) {
            for (size_t k = 0; k < (length == 0 ? 1 : length); ++k)
                AppendHexEscape(out, static_cast<uint8_t>(text[i + k]));
            i += length == 0 ? 1 : length;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
}

std::string EscapedText(std::string_view text) {
    std::string out;
    AppendEscaped(out, text);
    return out;
}

std::string_view EchoStart(std::string_view text, size_t limit) {
    if (text.size() <= limit) return text;
    size_t end = 0;
    while (end < limit) {
        const size_t length = CharacterLength(text, end);
        if (length == 0) {
            ++end;
        } else if (end + length <= limit) {
            // With a limit of 80, a three-byte character starting at 79 would end at 82, so the
            // cut falls at 79.
            end += length;
        } else {
            break;
        }
    }
    return text.substr(0, end);
}

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        // The backslash of an escape is doubled as well, so a JSON reader gets \x1b back as those
        // four characters.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}
