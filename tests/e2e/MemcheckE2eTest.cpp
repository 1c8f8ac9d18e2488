// The real program under valgrind's memcheck: a short run, ended by Esc, with no invalid
// access and no leak.

#include "KovSession.h"

namespace kov::test {
namespace {

class Memcheck : public ::testing::Test {
protected:
    XSession x;
};

TEST_F(Memcheck, ShortRunEndedByEscapeHasNoInvalidAccessAndNoLeak)
{
#if defined(KOV_SANITIZED)
    GTEST_SKIP() << "valgrind cannot run a program built with AddressSanitizer";
#endif
    const std::unique_ptr<Process> kov =
        x.Start({"valgrind", "--quiet", "--child-silent-after-fork=yes", "--error-exitcode=99", "--leak-check=full",
                 "--errors-for-leak-kinds=definite,indirect", "--suppressions=" KOV_VALGRIND_SUPPRESSIONS, KOV_BINARY});
    const auto window = x.FindWindow(kov->Pid(), 120s);
    ASSERT_TRUE(window) << "the window did not appear";
    // Let it play (and read input) for a few frames first.
    FrameMatcher matcher;
    int changes = 0;
    int last = -1;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto shot = x.Capture(*window);
            const int frame = shot ? matcher.Identify(*shot) : -1;
            changes += frame >= 0 && last >= 0 && frame != last;
            last = frame >= 0 ? frame : last;
            return changes >= 2;
        },
        60s, 50ms));
    ASSERT_TRUE(x.Xdotool({"key", "Escape"}));
    EXPECT_EQ(kov->WaitFor(60s), std::optional<int>(0)) << "99 means memcheck found errors";
}

} // namespace
} // namespace kov::test
