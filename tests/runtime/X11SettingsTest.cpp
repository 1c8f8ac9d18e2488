// The desktop's settings as an XSETTINGS manager publishes them: the property's bytes in either
// byte order, written out by hand and by the tests' writer, with every kind of setting, and what
// is not a whole list of settings; then the double-click's limits that the settings give.

#include "XSettings.h"
#include "XSettingsWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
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

// A list written out by hand from the XSETTINGS format rather than by the tests' writer, so that
// a mistake the writer and the reader share shows: least significant byte first, as a manager on
// a PC publishes it, with a string and a colour before the whole numbers. One field a line (the
// layout is kept by hand).
// clang-format off
constexpr std::uint8_t HandWrittenLittleEndianList[]{
    0x00,                   // byte order: least significant byte first
    0x00, 0x00, 0x00,       // unused
    0x07, 0x00, 0x00, 0x00, // serial 7
    0x05, 0x00, 0x00, 0x00, // 5 settings

    0x01,                   // type: string
    0x00,                   // unused
    0x0d, 0x00,             // name length 13
    // name: Net/ThemeName
    'N', 'e', 't', '/', 'T', 'h', 'e', 'm', 'e', 'N', 'a', 'm', 'e',
    0x00, 0x00, 0x00,       // name padding to 16
    0x03, 0x00, 0x00, 0x00, // last change: serial 3
    0x07, 0x00, 0x00, 0x00, // value length 7
    // value: Adwaita
    'A', 'd', 'w', 'a', 'i', 't', 'a',
    0x00,                   // value padding to 8

    0x02,                   // type: colour
    0x00,                   // unused
    0x10, 0x00,             // name length 16: no padding
    // name: Gtk/AccentColour
    'G', 't', 'k', '/', 'A', 'c', 'c', 'e', 'n', 't', 'C', 'o', 'l', 'o', 'u', 'r',
    0x03, 0x00, 0x00, 0x00, // last change: serial 3
    0xff, 0xff,             // red
    0xff, 0xff,             // green
    0xff, 0xff,             // blue
    0xff, 0xff,             // alpha

    0x00,                   // type: integer
    0x00,                   // unused
    0x13, 0x00,             // name length 19
    // name: Net/DoubleClickTime
    'N', 'e', 't', '/', 'D', 'o', 'u', 'b', 'l', 'e', 'C', 'l', 'i', 'c', 'k', 'T', 'i', 'm', 'e',
    0x00,                   // name padding to 20
    0x03, 0x00, 0x00, 0x00, // last change: serial 3
    0x90, 0x01, 0x00, 0x00, // value: 400 (0x190)

    0x00,                   // type: integer
    0x00,                   // unused
    0x17, 0x00,             // name length 23
    // name: Net/DoubleClickDistance
    'N', 'e', 't', '/', 'D', 'o', 'u', 'b', 'l', 'e', 'C', 'l', 'i', 'c', 'k', 'D', 'i', 's', 't', 'a', 'n', 'c', 'e',
    0x00,                   // name padding to 24
    0x03, 0x00, 0x00, 0x00, // last change: serial 3
    0x05, 0x01, 0x00, 0x00, // value: 261 (0x105)

    0x00,                   // type: integer
    0x00,                   // unused
    0x07, 0x00,             // name length 7
    // name: Xft/DPI
    'X', 'f', 't', '/', 'D', 'P', 'I',
    0x00,                   // name padding to 8
    0x03, 0x00, 0x00, 0x00, // last change: serial 3
    0xff, 0xff, 0xff, 0xff, // value: -1
};

// The same by hand, most significant byte first: the double-click's two settings alone.
constexpr std::uint8_t HandWrittenBigEndianList[]{
    0x01,                   // byte order: most significant byte first
    0x00, 0x00, 0x00,       // unused
    0x00, 0x00, 0x00, 0x07, // serial 7
    0x00, 0x00, 0x00, 0x02, // 2 settings

    0x00,                   // type: integer
    0x00,                   // unused
    0x00, 0x13,             // name length 19
    // name: Net/DoubleClickTime
    'N', 'e', 't', '/', 'D', 'o', 'u', 'b', 'l', 'e', 'C', 'l', 'i', 'c', 'k', 'T', 'i', 'm', 'e',
    0x00,                   // name padding to 20
    0x00, 0x00, 0x00, 0x03, // last change: serial 3
    0x00, 0x00, 0x04, 0xb0, // value: 1200 (0x4b0)

    0x00,                   // type: integer
    0x00,                   // unused
    0x00, 0x17,             // name length 23
    // name: Net/DoubleClickDistance
    'N', 'e', 't', '/', 'D', 'o', 'u', 'b', 'l', 'e', 'C', 'l', 'i', 'c', 'k', 'D', 'i', 's', 't', 'a', 'n', 'c', 'e',
    0x00,                   // name padding to 24
    0x00, 0x00, 0x00, 0x03, // last change: serial 3
    0x00, 0x00, 0x01, 0x2d, // value: 301 (0x12d)
};
// clang-format on

TEST(X11Settings, AHandWrittenListGivesItsNumbersAndTheDoubleClicksLimits)
{
    const auto little = WholeNumberSettings(HandWrittenLittleEndianList);
    ASSERT_TRUE(little);
    EXPECT_EQ(*little, (std::map<std::string, std::int32_t>{
                           {"Net/DoubleClickTime", 400}, {"Net/DoubleClickDistance", 261}, {"Xft/DPI", -1}}));
    const auto big = WholeNumberSettings(HandWrittenBigEndianList);
    ASSERT_TRUE(big);
    EXPECT_EQ(*big,
              (std::map<std::string, std::int32_t>{{"Net/DoubleClickTime", 1200}, {"Net/DoubleClickDistance", 301}}));

    // The time as it is; the distance in screen pixels, `scale` of which make a client pixel,
    // and a part of one left over does not make one: 261 at scale 2 is 130 and a half.
    struct Case {
        const char* list;
        const std::map<std::string, std::int32_t>& settings;
        int scale;
        DoubleClickLimits expected;
    };
    const std::vector<Case> cases{
        {"little-endian", *little, 1, {400, 261, 261}},
        {"little-endian", *little, 2, {400, 130, 130}},
        {"big-endian", *big, 1, {1200, 301, 301}},
        {"big-endian", *big, 3, {1200, 100, 100}},
    };
    for (const Case& limits : cases) {
        const DoubleClickLimits got = DoubleClickLimitsOf(limits.settings, limits.scale);
        EXPECT_EQ(got.milliseconds, limits.expected.milliseconds) << limits.list << ", scale " << limits.scale;
        EXPECT_EQ(got.slopX, limits.expected.slopX) << limits.list << ", scale " << limits.scale;
        EXPECT_EQ(got.slopY, limits.expected.slopY) << limits.list << ", scale " << limits.scale;
    }

    // The tests' own writer, which the end-to-end tests' settings manager publishes with, makes
    // the same bytes.
    EXPECT_EQ(test::SettingsWriter(false, 5)
                  .String("Net/ThemeName", "Adwaita")
                  .Colour("Gtk/AccentColour")
                  .Integer("Net/DoubleClickTime", 400)
                  .Integer("Net/DoubleClickDistance", 261)
                  .Integer("Xft/DPI", -1)
                  .Bytes(),
              std::vector(std::begin(HandWrittenLittleEndianList), std::end(HandWrittenLittleEndianList)));
    EXPECT_EQ(test::SettingsWriter(true, 2)
                  .Integer("Net/DoubleClickTime", 1200)
                  .Integer("Net/DoubleClickDistance", 301)
                  .Bytes(),
              std::vector(std::begin(HandWrittenBigEndianList), std::end(HandWrittenBigEndianList)));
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

// GNOME's "animations off" as its settings daemon publishes it, written out by hand: one whole
// number, most significant byte first.
// clang-format off
constexpr std::uint8_t HandWrittenAnimationsOff[]{
    0x01,                   // byte order: most significant byte first
    0x00, 0x00, 0x00,       // unused
    0x00, 0x00, 0x00, 0x09, // serial 9
    0x00, 0x00, 0x00, 0x01, // 1 setting

    0x00,                   // type: integer
    0x00,                   // unused
    0x00, 0x14,             // name length 20: no padding
    // name: Gtk/EnableAnimations
    'G', 't', 'k', '/', 'E', 'n', 'a', 'b', 'l', 'e', 'A', 'n', 'i', 'm', 'a', 't', 'i', 'o', 'n', 's',
    0x00, 0x00, 0x00, 0x09, // last change: serial 9
    0x00, 0x00, 0x00, 0x00, // value: 0
};
// clang-format on

// Animations turned off on the desktop (Gtk/EnableAnimations 0) ask for less motion; on, or not
// said, or said as a string, they do not.
TEST(X11Settings, AnimationsTurnedOffAskForLessMotion)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool lessMotion;
    };
    const std::vector<Case> cases{
        {"off, by hand", {std::begin(HandWrittenAnimationsOff), std::end(HandWrittenAnimationsOff)}, true},
        {"off, among others",
         test::SettingsWriter(false, 3)
             .String("Net/ThemeName", "Adwaita")
             .Integer("Net/DoubleClickTime", 400)
             .Integer("Gtk/EnableAnimations", 0)
             .Bytes(),
         true},
        {"on", test::SettingsWriter(true, 1).Integer("Gtk/EnableAnimations", 1).Bytes(), false},
        {"not said", test::SettingsWriter(false, 1).Integer("Net/DoubleClickTime", 400).Bytes(), false},
        {"a string", test::SettingsWriter(false, 1).String("Gtk/EnableAnimations", "0").Bytes(), false},
    };
    for (const Case& setting : cases) {
        const auto settings = WholeNumberSettings(setting.bytes);
        ASSERT_TRUE(settings) << setting.what;
        EXPECT_EQ(LessMotionOf(*settings), setting.lessMotion) << setting.what;
    }
}

} // namespace
} // namespace kov::x11
