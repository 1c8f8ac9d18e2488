// What only the Windows program does, under wine on the test's X display: the end of the user's
// session ends it as a close request does.

#include "KovSession.h"

namespace kov::test {
namespace {

#ifdef KOV_WINDOWS_BINARY

class WindowsSessionEnd : public KovSession {
protected:
    std::vector<std::string> Command() const override { return {KOV_WINE_RUN, KOV_WINDOWS_BINARY}; }
    std::vector<std::string> Environment() const override { return {"WINEPREFIX=" KOV_WINE_PREFIX}; }
    void TearDown() override
    {
        kov.reset();
        OutputOf({KOV_WINE_RUN, "--end"}, Environment());
    }
};

// wineboot --end-session asks every window with WM_QUERYENDSESSION and ends the session with
// WM_ENDSESSION, as Windows does at log-off and shut-down. (Wine's --shutdown ends only wine's own
// services, and tells no window.)
TEST_F(WindowsSessionEnd, LogOffEndsWithStatusZero)
{
    std::vector<std::string> environment = x.Environment();
    environment.push_back("WINEPREFIX=" KOV_WINE_PREFIX);
    ASSERT_TRUE(OutputOf({KOV_WINE_RUN, "wineboot", "--end-session"}, environment, 20s));
    EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(0));
}

#endif

} // namespace
} // namespace kov::test
