// The misbehaving compositor of the fault tests (HostileCompositor.cpp) kept honest: in its
// normal mode it is a compositor the program shows its window on and leaves cleanly, so that what
// the program does in the other modes is down to the fault each one brings.

#include "HostileSession.h"
#include "Process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace kov::test {
namespace {

TEST(HostileCompositor, InNormalModeTheProgramShowsItsWindowAndEndsCleanlyOnTerminate)
{
    HostileSession compositor("normal");
    int out = -1;
    Process kov({KOV_BINARY}, compositor.Environment(), &out, true);
    OutputLines said(out);

    ASSERT_EQ(compositor.NextLine(30s), std::optional<std::string>("committed")) << "no buffer was committed";
    // The program commits its first picture just before it takes charge of the signal.
    ASSERT_TRUE(WaitUntil([&] { return WatchesSignals(kov.Pid()); }, 20s)) << "SIGTERM is left to its default";
    kov.Signal(SIGTERM);
    const std::optional<int> status = kov.WaitFor(15s);
    ASSERT_TRUE(status) << "still running";
    EXPECT_EQ(*status, 0);
    std::vector<std::string> lines;
    while (const auto line = said.Next(5s)) {
        lines.push_back(*line);
    }
    EXPECT_EQ(lines, std::vector<std::string>{});
    // The compositor outlives its client and ends cleanly (a crash when the client left would
    // show as its status).
    EXPECT_EQ(compositor.Terminate(), std::optional<int>(0));
}

} // namespace
} // namespace kov::test
