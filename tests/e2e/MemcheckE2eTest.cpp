// The real program under valgrind's memcheck: a short run, ended by Esc, with no invalid
// access and no leak, and no suppressions.

#include "KovSession.h"

namespace kov::test {
namespace {

class Memcheck : public KovSession {
protected:
    void SetUp() override
    {
#if defined(KOV_SANITIZED)
        GTEST_SKIP() << "valgrind cannot run a program built with AddressSanitizer";
#endif
        KovSession::SetUp();
    }
    std::vector<std::string> Command() const override
    {
        return {"valgrind", "--quiet", "--child-silent-after-fork=yes", "--error-exitcode=99", "--leak-check=full",
                "--errors-for-leak-kinds=definite,indirect", KOV_BINARY};
    }
    std::chrono::milliseconds StartTimeout() const override { return 120s; }
};

TEST_F(Memcheck, ShortRunEndedByEscapeHasNoInvalidAccessAndNoLeak)
{
    // Let it play (and read input) for a couple of frames first.
    ASSERT_GE(WaitForChange(60s), 0);
    ASSERT_GE(WaitForChange(60s), 0);
    ASSERT_TRUE(Type({"Escape"}));
    EXPECT_EQ(kov->WaitFor(60s), std::optional<int>(0)) << "99 means memcheck found errors";
}

} // namespace
} // namespace kov::test
