// The Windows program under wine tells a double-click by the user's own double-click time, as
// the prefix's registry sets it: two clicks slower than it are two clicks, a quicker pair ends
// the program.

#include "KovSession.h"

#include <string>
#include <vector>

namespace kov::test {
namespace {

#ifdef KOV_WINDOWS_BINARY

// The double-click time set in the prefix; below the 500 ms the program takes where the
// desktop sets none.
constexpr int UserDoubleClickMs = 200;

// Sets the double-click time in the prefix's registry, and ends the wine programs the change
// started, so that the next program reads it.
bool SetDoubleClickTime(int milliseconds)
{
    const std::vector<std::string> environment{"WINEPREFIX=" KOV_WINE_PREFIX};
    const bool set = OutputOf({KOV_WINE_RUN, "reg", "add", "HKCU\\Control Panel\\Mouse", "/v", "DoubleClickSpeed", "/t",
                               "REG_SZ", "/d", std::to_string(milliseconds), "/f"},
                              environment, 20s)
                         .has_value();
    return OutputOf({KOV_WINE_RUN, "--end"}, environment).has_value() && set;
}

class WindowsDoubleClick : public KovSession {
protected:
    static void SetUpTestSuite()
    {
        KovSession::SetUpTestSuite();
        ASSERT_TRUE(SetDoubleClickTime(UserDoubleClickMs));
    }
    static void TearDownTestSuite()
    {
        SetDoubleClickTime(500);
        KovSession::TearDownTestSuite();
    }
    std::vector<std::string> Command() const override { return {KOV_WINE_RUN, KOV_WINDOWS_BINARY}; }
    std::vector<std::string> Environment() const override { return {"WINEPREFIX=" KOV_WINE_PREFIX}; }
    void TearDown() override
    {
        kov.reset();
        OutputOf({KOV_WINE_RUN, "--end"}, Environment());
    }
};

TEST_F(WindowsDoubleClick, FollowsTheUsersDoubleClickTime)
{
    ASSERT_TRUE(PointAt(258, 194));
    // Twice the user's time apart, well within the 500 ms of a desktop that sets none: two
    // clicks (scrub mode on and off again), and the program runs on.
    const std::string slow = std::to_string(2 * UserDoubleClickMs);
    ASSERT_TRUE(x.Xdotool({"click", "--repeat", "2", "--delay", slow, "1"}));
    EXPECT_EQ(kov->WaitFor(2s), std::nullopt) << "two clicks " << slow << " ms apart ended the program";
    ASSERT_TRUE(kov->Running());
    ASSERT_TRUE(x.Xdotool({"click", "--repeat", "2", "--delay", "60", "1"}));
    EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(0)) << "a double-click 60 ms apart did not end the program";
}

#endif

} // namespace
} // namespace kov::test
