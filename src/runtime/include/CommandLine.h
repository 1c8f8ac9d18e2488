#pragma once
// KOV takes no options, but answers --help and --version as command-line programs do.

#include <cstdio>
#include <optional>
#include <span>

namespace kov {

// Answers the command line: nullopt when there are no arguments (the program runs); otherwise
// the exit status after the answer: 0 after the usage text (--help) or the version (--version)
// on out, 1 (and a one-line message on err) when out cannot take it, 2 after a one-line usage
// message on err for anything else.
std::optional<int> AnswerCommandLine(std::span<char* const> arguments, std::FILE* out, std::FILE* err);

} // namespace kov
