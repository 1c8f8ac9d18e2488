/*
 * Answers --help and --version on standard output before any window opens; nullopt lets the
 * program go on, any other value is its exit status.
 */
#include "CommandLine.h"

#include "Report.h"

#include <cerrno>
#include <cstring>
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

// The answer on out, and 0 once it is there: an answer lost (to a full disk, say) fails.
int Answer(std::string_view text, std::FILE* out, std::FILE* err)
{
    // Cleared so that the report names this write's failure, not an earlier call's.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0) {
        Report(err, {"cannot write to standard output: ", std::strerror(errno)});
        return 1;
    }
    return 0;
}

} // namespace

std::optional<int> AnswerCommandLine(std::span<char* const> arguments, std::FILE* out, std::FILE* err)
{
    // Only the program's own name: no answer is due, and the viewer runs.
    if (arguments.size() <= 1) {
        return std::nullopt;
    }
    const std::string_view first = arguments[1];
    // An extra argument after --help fails with the usage line and status 2.
    if (arguments.size() == 2 && first == "--help") {
        return Answer(Usage, out, err);
    }
    if (arguments.size() == 2 && first == "--version") {
        // KOV_VERSION must be a string literal, joined to the text at compile time.
        return Answer("kov " KOV_VERSION "\n", out, err);
    }
    Report(err, {"unexpected argument '", first, "'; usage: kov [--help | --version]"});
    return 2;
}

} // namespace kov
