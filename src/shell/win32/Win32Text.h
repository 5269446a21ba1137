// Conversions between the program's strings, which are UTF-8, and the system's UTF-16 ones:
// the one conversion at the boundary, never through the ANSI code page.
#pragma once

#include <string>

// A byte that starts no valid UTF-8 sequence becomes U+FFFD.
std::wstring WideFromUtf8(const std::string& text);

// False when text holds an unpaired surrogate, which names something UTF-8 cannot (a file
// name made by a program that broke a pair): such a path is refused rather than changed.
bool Utf8FromWide(const std::wstring& text, std::string& result);
