// Input text shown back to the user: in messages, in the answers of resolve, in JSON.
#pragma once

#include <string>
#include <string_view>

// The text with control characters (C0, DEL and C1) and bytes that are no valid UTF-8
// written as \xNN, one escape per byte; printable text, UTF-8 included, stays as it is.
// An echo of input can then never drive a terminal or break a line of output.
void AppendEscaped(std::string& out, std::string_view text);
std::string EscapedText(std::string_view text);

// The longest start of text of at most limit bytes that does not cut a UTF-8 sequence in
// two (a sequence that is no valid UTF-8 may be cut: its bytes are escaped one by one).
std::string_view EchoStart(std::string_view text, size_t limit);

// Appends text as a JSON string with its quotes. The text is taken as already escaped by
// AppendEscaped, so it is valid UTF-8 without control characters.
void AppendJsonString(std::string& out, std::string_view text);
