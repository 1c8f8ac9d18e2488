#include "CommandLine.h"

#include <string_view>

namespace kov {

namespace {

constexpr std::string_view Usage = R"(Usage: kov [--help | --version]

Plays the pictures of an assembly, taken apart step by step, as an endless flip-book.

  + or ,      run forward          -         run backward
  * . Space   stop, or step forward /         stop, or step back
  pointer     over the picture: the further right and down, the slower
  click       scrub mode on or off: each pointer move steps one frame
  Esc, double-click   quit
)";

} // namespace

std::optional<int> AnswerCommandLine(std::span<char* const> arguments, std::FILE* out, std::FILE* err)
{
    if (arguments.size() <= 1) {
        return std::nullopt;
    }
    const std::string_view first = arguments[1];
    if (arguments.size() == 2 && first == "--help") {
        std::fputs(Usage.data(), out);
        return 0;
    }
    if (arguments.size() == 2 && first == "--version") {
        std::fputs("kov " KOV_VERSION "\n", out);
        return 0;
    }
    std::fprintf(err, "kov: unexpected argument '%s'; usage: kov [--help | --version]\n", arguments[1]);
    return 2;
}

} // namespace kov
