// Conversions between the program's 8-bit strings and the system's UTF-16 ones.
#pragma once

#include <string>

// Texts shown to the user are UTF-8 in the program.
std::wstring WideFromUtf8(const std::string& text);

// Paths: the program opens files through the C++ library's 8-bit calls, which read a path in
// the system's ANSI code page; a character that page cannot hold gives false.
bool AnsiFromWide(const std::wstring& text, std::string& result);
