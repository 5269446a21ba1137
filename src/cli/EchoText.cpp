#include "cli/EchoText.h"

#include <cstdint>

namespace {

// The length of the valid UTF-8 sequence at the start of text, or 0 when its first byte
// starts none (overlong forms, surrogates and code points above U+10FFFF are invalid).
size_t Utf8SequenceLength(std::string_view text) {
    const auto byte = [&text](size_t i) { return static_cast<uint8_t>(text[i]); };
    const auto continuation = [&](size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
    const uint8_t first = byte(0);
    if (first < 0x80) return 1;
    if (first >= 0xC2 && first <= 0xDF) return continuation(1) ? 2 : 0;
    if (first >= 0xE0 && first <= 0xEF) {
        if (!continuation(1) || !continuation(2)) return 0;
        if (first == 0xE0 && byte(1) < 0xA0) return 0;   // overlong
        if (first == 0xED && byte(1) >= 0xA0) return 0;  // surrogate
        return 3;
    }
    if (first >= 0xF0 && first <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
        if (first == 0xF0 && byte(1) < 0x90) return 0;   // overlong
        if (first == 0xF4 && byte(1) >= 0x90) return 0;  // above U+10FFFF
        return 4;
    }
    return 0;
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
        const size_t length = Utf8SequenceLength(text.substr(i));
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
        const size_t length = Utf8SequenceLength(text.substr(end));
        if (length == 0) {
            ++end;
        } else if (end + length <= limit) {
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
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}
