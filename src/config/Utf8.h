// UTF-8, the program's own text encoding: reading one sequence, writing one code point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Length of the UTF-8 sequence that starts at text[at], or 0 when none does (a stray
// continuation byte, an overlong form, a code point past U+10FFFF, a cut end); codePoint gets
// what it stands for. The three-byte forms of the surrogates count as sequences: they are how
// the lone surrogates of a UTF-16 settings file are held.
size_t Utf8SequenceLength(std::string_view text, size_t at, uint32_t& codePoint);

// The same, with the surrogates' forms invalid too: only sequences that are characters,
// as a file name given to the system or text shown to a user must be.
size_t Utf8CharacterLength(std::string_view text, size_t at, uint32_t& codePoint);

// codePoint (at most U+10FFFF) appended in UTF-8.
void AppendUtf8(std::string& text, uint32_t codePoint);
