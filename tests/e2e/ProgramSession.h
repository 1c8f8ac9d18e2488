#pragma once
// The programs that the same end-to-end tests run: the Linux program, and the Windows one under
// wine where its build is there; and the session that starts the one of a test's parameter.

#include "KovSession.h"
#include "Process.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kov::test {

// A program the same end-to-end tests run: the Linux program, and the Windows one under wine
// where its build is there.
struct Program {
    std::string name;
    std::vector<std::string> command;
    std::vector<std::string> environment;
    // What ends what it leaves running when the session ends (wine's own programs), if anything.
    std::vector<std::string> endCommand;
    // How xprop shows the first icon the window carries for the desktop.
    std::string icon;
    // The same program with a damaged seventh picture.
    std::vector<std::string> damagedCommand;
    // Whether what runs the program makes hidden windows of its own: wine's desktop process and
    // wine's side of every program do, so there only a window shown is the program's.
    bool runtimeMakesHiddenWindows = false;
};

inline std::vector<Program> Programs()
{
    std::vector<Program> programs{{"Linux", {KOV_BINARY}, {}, {}, "Icon (64 x 64)", {KOV_DAMAGED_BINARY}}};
#ifdef KOV_WINDOWS_BINARY
    programs.push_back({"WindowsUnderWine",
                        {KOV_WINE_RUN, KOV_WINDOWS_BINARY},
                        {"WINEPREFIX=" KOV_WINE_PREFIX},
                        {KOV_WINE_RUN, "--end"},
                        "Icon (32 x 32)",
                        {KOV_WINE_RUN, KOV_WINDOWS_DAMAGED_BINARY},
                        true});
#endif
    return programs;
}

// Ends what the program left running (wine's own programs), if anything: called as a test ends.
inline void EndWhatItLeft(const Program& program)
{
    if (!program.endCommand.empty()) {
        OutputOf(program.endCommand, program.environment);
    }
}

inline std::string ProgramName(const ::testing::TestParamInfo<Program>& info)
{
    return info.param.name;
}

inline void PrintTo(const Program& program, std::ostream* out)
{
    *out << program.name;
}

// The session with the program of the test's parameter.
class ProgramSession : public KovSession, public ::testing::WithParamInterface<Program> {
protected:
    std::vector<std::string> Command() const override { return GetParam().command; }
    std::vector<std::string> Environment() const override { return GetParam().environment; }
    void TearDown() override
    {
        // Wine's own processes (its desktop, its services) go with the test's display.
        kov.reset();
        EndWhatItLeft(GetParam());
    }
};

} // namespace kov::test
