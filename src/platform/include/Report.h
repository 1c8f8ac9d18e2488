#pragma once
// The program's one line on standard error: "kov: " and the message, with any control
// character in it (from a display name, a path or a library's text) written as an escape, so
// that it stays one line. Nothing is allocated: a display library's callback may report too.

#include <cstdio>
#include <initializer_list>
#include <string_view>

namespace kov {

// Writes "kov: " and the parts one after the other, as one line, to the stream: \n, \r and \t
// as such, other control characters as \xNN.
void Report(std::FILE* stream, std::initializer_list<std::string_view> parts) noexcept;

// The same on standard error, for one message.
inline void Report(std::string_view message) noexcept
{
    Report(stderr, {message});
}

} // namespace kov
