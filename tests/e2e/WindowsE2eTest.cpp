// What only the Windows program does, under wine on the test's X display: the end of the user's
// session ends it as a close request does, and a high DPI makes it larger by whole steps.

#include "FrameMatcher.h"
#include "KovSession.h"

#include <string>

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
    const std::vector<std::string> prefix = Environment();
    environment.insert(environment.end(), prefix.begin(), prefix.end());
    ASSERT_TRUE(OutputOf({KOV_WINE_RUN, "wineboot", "--end-session"}, environment, 20s));
    EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(0));
}

// The DPI that Windows says the screen has (wine takes it from the registry) and the window's
// scale at it: twice the size at 192 DPI, three times at 288.
class WindowsScale : public ::testing::TestWithParam<int> {
protected:
    // Sets the DPI in the prefix's registry, and ends the wine programs that the change started:
    // wine's desktop, started with no display here, would keep later windows off the screen.
    static bool Set(int dpi)
    {
        const std::vector<std::string> environment{"WINEPREFIX=" KOV_WINE_PREFIX};
        const bool set = OutputOf({KOV_WINE_RUN, "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t",
                                   "REG_DWORD", "/d", std::to_string(dpi), "/f"},
                                  environment, 20s)
                             .has_value();
        return OutputOf({KOV_WINE_RUN, "--end"}, environment).has_value() && set;
    }
    void TearDown() override
    {
        OutputOf({KOV_WINE_RUN, "--end"}, {"WINEPREFIX=" KOV_WINE_PREFIX});
        Set(96);
    }
};

TEST_P(WindowsScale, TheWindowAndEveryPicturePixelAreScaleTimesAsLarge)
{
    const int scale = GetParam();
    // Room for the window three times as large with its title bar: Windows keeps a window's
    // height to the screen's.
    XSessionOptions screen;
    screen.width = 1800;
    screen.height = 1400;
    XSession x(screen);
    const std::vector<std::string> prefix{"WINEPREFIX=" KOV_WINE_PREFIX};
    ASSERT_TRUE(Set(96 * scale));
    const auto kov = x.Start({KOV_WINE_RUN, KOV_WINDOWS_BINARY}, nullptr, false, prefix);
    const auto window = x.FindWindow(kov->Pid(), 20s);
    ASSERT_TRUE(window) << "the window did not appear";
    const std::string size = std::to_string(516 * scale) + "x" + std::to_string(386 * scale);
    EXPECT_NE(x.Run({"xdotool", "getwindowgeometry", *window}).value_or("").find("Geometry: " + size),
              std::string::npos);
    // A frame whole inside the edge, each of its pixels a sharp block of scale x scale.
    const FrameMatcher matcher;
    std::optional<FrameMatcher::Placement> placement;
    WaitUntil(
        [&] {
            const auto shot = x.Capture(*window);
            placement = shot ? matcher.Locate(*shot, scale) : std::nullopt;
            return placement.has_value();
        },
        20s, 20ms);
    ASSERT_TRUE(placement) << "no frame shown in " << scale << " x " << scale << " blocks";
    EXPECT_EQ(placement->left, 2 * scale);
    EXPECT_EQ(placement->top, 2 * scale);
    ASSERT_TRUE(x.Xdotool({"key", "Escape"}));
    EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(, WindowsScale, ::testing::Values(2, 3), [](const ::testing::TestParamInfo<int>& info) {
    return "Times" + std::to_string(info.param);
});

#endif

} // namespace
} // namespace kov::test
