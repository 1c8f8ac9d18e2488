// The command line: no options, but --help and --version answered.

#include "CommandLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace kov::test {
namespace {

// An empty status means the viewer should run; otherwise it is the exit status, with out and err
// holding what was written.
struct Answer {
    std::optional<int> status;
    std::string out;
    std::string err;
};

// Rewinds first because the writes leave the position at the end; closes the file, so it cannot be
// read twice.
std::string Contents(std::FILE* file)
{
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        text += static_cast<char>(c);
    }
    std::fclose(file);
    return text;
}

// Arguments arrive by value so data() gives writable pointers that stay valid through the call;
// temporary files take the place of standard output and standard error.
Answer Ask(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const std::optional<int> status = AnswerCommandLine(argv, out, err);
    return {status, Contents(out), Contents(err)};
}

TEST(CommandLine, NoArgumentsRunsTheViewer)
{
    const Answer answer = Ask({"kov"});
    EXPECT_EQ(answer.status, std::nullopt);
    EXPECT_EQ(answer.out + answer.err, "");
}

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutputWithStatusZero)
{
    const Answer help = Ask({"kov", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: kov [--help | --version]\n")) << help.out;
    EXPECT_EQ(help.err, "");
    const Answer version = Ask({"kov", "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "kov " KOV_VERSION "\n");
}

TEST(CommandLine, AnythingElseIsAOneLineUsageMessageWithStatusTwo)
{
    // Both options together and an empty argument are rejected like any stray word; the expected
    // message quotes only the first argument.
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"kov", "-h"}, {"kov", "--help", "--version"}, {"kov", "picture.jpg"}, {"kov", ""}}) {
        const Answer answer = Ask(arguments);
        EXPECT_EQ(answer.status, 2) << arguments[1];
        EXPECT_EQ(answer.out, "");
        EXPECT_EQ(answer.err, "kov: unexpected argument '" + arguments[1] + "'; usage: kov [--help | --version]\n");
    }
}

} // namespace
} // namespace kov::test
