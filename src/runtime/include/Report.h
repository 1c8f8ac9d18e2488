#pragma once
// The program's one line on standard error: "kov: " and the message, with any control
// character in it (from a display name or a path, say) written as an escape, so that it stays
// one line.

#include <cstdio>
#include <string>
#include <string_view>

namespace kov {

// The message with its control characters escaped: \n, \r, \t, and \xNN for the others.
std::string OneLine(std::string_view message);

// Writes "kov: MESSAGE" as one line to the stream.
void Report(std::string_view message, std::FILE* stream = stderr);

} // namespace kov
