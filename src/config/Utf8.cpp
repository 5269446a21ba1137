/*
 * Converts between UTF-8 bytes and code points, one sequence at a time. Decoding reports a
 * malformed sequence as length 0 and leaves stepping past it to the caller. Surrogates pass in
 * both directions, except through Utf8CharacterLength.
 */
#include "config/Utf8.h"

// Requires at < text.size(). After a return of 0, codePoint may hold a partial value.
size_t Utf8SequenceLength(std::string_view text, size_t at, uint32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(text[at]);
    codePoint = lead;
    if (lead < 0x80) return 1;
    size_t length;
    uint32_t smallest;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        smallest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - at < length) return 0;
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
    codePoint = lead & (0x7Fu >> length);
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    // Refuses overlong forms too: C0 80 decodes to 0, below the 0x80 that two bytes must reach.
    if (codePoint < smallest || codePoint > 0x10FFFF) return 0;
    return length;
}

size_t Utf8CharacterLength(std::string_view text, size_t at, uint32_t& codePoint) {
    const size_t length = Utf8SequenceLength(text, at, codePoint);
    // ED A0 80 decodes to 0xD800, so it gives 0 here but 3 from Utf8SequenceLength.
    return codePoint >= 0xD800 && codePoint <= 0xDFFF ? 0 : length;
}

void AppendUtf8(std::string& text, uint32_t codePoint) {
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (codePoint >> 18));
        text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}
