// The desktop's settings as an XSETTINGS manager publishes them: the property's bytes in either
// byte order, with every kind of setting, and what is not a whole list of settings; then the
// double-click's limits that the settings give.

#include "XSettings.h"
#include "XSettingsWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kov::x11 {
namespace {

// What GNOME's settings daemon publishes, in short: strings and a colour among the numbers.
std::vector<std::uint8_t> DesktopSettings(bool bigEndian)
{
    return test::SettingsWriter(bigEndian, 5)
        .String("Net/ThemeName", "Adwaita")
        .Integer("Net/DoubleClickTime", 400)
        .Colour("Gtk/Color")
        .Integer("Net/DoubleClickDistance", 5)
        .Integer("Xft/DPI", -1)
        .Bytes();
}

TEST(X11Settings, TheWholeNumbersAreReadInEitherByteOrderPastStringsAndColours)
{
    const std::map<std::string, std::int32_t> expected{
        {"Net/DoubleClickTime", 400}, {"Net/DoubleClickDistance", 5}, {"Xft/DPI", -1}};
    EXPECT_EQ(WholeNumberSettings(DesktopSettings(false)), expected);
    EXPECT_EQ(WholeNumberSettings(DesktopSettings(true)), expected);
    EXPECT_EQ(WholeNumberSettings(test::SettingsWriter(false, 0).Bytes()), (std::map<std::string, std::int32_t>{}));
}

TEST(X11Settings, BytesThatAreNotAWholeListOfSettingsGiveNone)
{
    const std::vector<std::uint8_t> whole = DesktopSettings(false);
    std::vector<std::uint8_t> unknownOrder = whole;
    unknownOrder[0] = 'l';
    // One setting more than the bytes hold.
    std::vector<std::uint8_t> countTooHigh = whole;
    countTooHigh[8] = 6;
    // A name length that runs past the end: the first setting's, at byte 14.
    std::vector<std::uint8_t> nameTooLong = whole;
    nameTooLong[14] = 0xff;
    nameTooLong[15] = 0xff;
    std::vector<std::uint8_t> unknownType = test::SettingsWriter(false, 1).Integer("Net/DoubleClickTime", 400).Bytes();
    unknownType[12] = 3;
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::vector<std::uint8_t>>>{
             {"empty", {}},
             {"cut in the header", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 10)},
             {"cut in the last setting", std::vector<std::uint8_t>(whole.begin(), whole.end() - 1)},
             {"unknown byte order", unknownOrder},
             {"count too high", countTooHigh},
             {"name past the end", nameTooLong},
             {"unknown type", unknownType},
         }) {
        EXPECT_EQ(WholeNumberSettings(bytes), std::nullopt) << name;
    }
}

TEST(X11Settings, TheDoubleClicksLimitsComeFromTheTimeAndTheDistanceInClientPixels)
{
    const DoubleClickLimits defaults;
    struct Case {
        std::map<std::string, std::int32_t> settings;
        int scale;
        DoubleClickLimits expected;
    };
    for (const Case& limits : std::vector<Case>{
             {{}, 1, defaults},
             {{{"Net/DoubleClickTime", 250}, {"Net/DoubleClickDistance", 8}}, 1, {250, 8, 8}},
             // Screen pixels, two to a client pixel at scale 2; what is left over is not enough.
             {{{"Net/DoubleClickTime", 900}, {"Net/DoubleClickDistance", 9}}, 2, {900, 4, 4}},
             {{{"Net/DoubleClickDistance", 0}}, 1, {defaults.milliseconds, 0, 0}},
             // Out of range: the defaults stay.
             {{{"Net/DoubleClickTime", 0}, {"Net/DoubleClickDistance", -1}}, 1, defaults},
             {{{"Net/DoubleClickTime", 10001}, {"Net/DoubleClickDistance", 1001}}, 1, defaults},
             {{{"Net/DoubleClickTime", 10000}, {"Net/DoubleClickDistance", 1000}}, 1, {10000, 1000, 1000}},
         }) {
        const DoubleClickLimits got = DoubleClickLimitsOf(limits.settings, limits.scale);
        EXPECT_EQ(got.milliseconds, limits.expected.milliseconds);
        EXPECT_EQ(got.slopX, limits.expected.slopX);
        EXPECT_EQ(got.slopY, limits.expected.slopY);
    }
}

} // namespace
} // namespace kov::x11
