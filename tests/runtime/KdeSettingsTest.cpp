// KDE Plasma's double-click time and animation speed, read from kdeglobals without KDE's
// libraries: where the files are, which one wins, and which values count.

#include "KdeSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace kov::wayland {
namespace {

using Paths = std::vector<std::string>;

TEST(KdeSettings, TheDesktopIsKdesWhereTheListNamesIt)
{
    for (const auto& [list, kde] : std::vector<std::pair<std::string, bool>>{{"KDE", true},
                                                                             {"X-Cinnamon:KDE", true},
                                                                             {"KDE:", true},
                                                                             {"GNOME", false},
                                                                             {"ubuntu:GNOME", false},
                                                                             {"KDEX", false},
                                                                             {"kde", false},
                                                                             {"", false}}) {
        EXPECT_EQ(IsKdeDesktop(list), kde) << list;
    }
}

TEST(KdeSettings, TheUsersFileComesBeforeTheSystemsAndOnlyAbsoluteFoldersCount)
{
    EXPECT_EQ(KdeGlobalsFiles("/c", "/h", ""), (Paths{"/c/kdeglobals", "/etc/xdg/kdeglobals"}));
    EXPECT_EQ(KdeGlobalsFiles("", "/h", "/a:/b"), (Paths{"/h/.config/kdeglobals", "/a/kdeglobals", "/b/kdeglobals"}));
    EXPECT_EQ(KdeGlobalsFiles("relative", "/h", "relative:/b::"), (Paths{"/h/.config/kdeglobals", "/b/kdeglobals"}));
    EXPECT_EQ(KdeGlobalsFiles("", "", ""), (Paths{"/etc/xdg/kdeglobals"}));
}

// kdeglobals files in a folder of the test's own.
class KdeGlobals : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() / ("kov-kdeglobals-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string File(const std::string& name, const std::string& text) const
    {
        const std::string path = folder_ / name;
        std::ofstream(path) << text;
        return path;
    }
    std::string Missing() const { return folder_ / "missing"; }

private:
    std::filesystem::path folder_;
};

TEST_F(KdeGlobals, TheFirstFileWithATimeInRangeSetsIt)
{
    const DoubleClickLimits defaults;
    const auto system = File("system", "[KDE]\nDoubleClickInterval=300\n");
    const struct {
        const char* user;
        std::uint32_t expected;
    } cases[] = {
        {"[$Version]\nupdate_info=x\n\n[KDE]\nLookAndFeelPackage=org.kde.breeze.desktop\nDoubleClickInterval=700\n",
         700},
        {"[KDE]\nDoubleClickInterval=10000\n", 10000},
        {"[KDE]\n  DoubleClickInterval = 650  \n", 650},
        // A key given twice: the later one counts, as in KDE's own reader.
        {"[KDE]\nDoubleClickInterval=900\nDoubleClickInterval=400\n", 400},
        {"[KDE]\nDoubleClickInterval=400\n[General]\nx=1\n[KDE]\nDoubleClickInterval=450\n", 450},
        // Nothing, or nothing that counts: the system's time.
        {"", 300},
        {"[General]\nDoubleClickInterval=900\n", 300},
        {"[KDE]\nDoubleClickInterval=0\n", 300},
        {"[KDE]\nDoubleClickInterval=-5\n", 300},
        {"[KDE]\nDoubleClickInterval=10001\n", 300},
        {"[KDE]\nDoubleClickInterval=slow\n", 300},
    };
    for (const auto& user : cases) {
        const DoubleClickLimits limits = KdeUserSettings({File("user", user.user), system}).doubleClick;
        EXPECT_EQ(limits.milliseconds, user.expected) << user.user;
        EXPECT_EQ(limits.slopX, defaults.slopX);
        EXPECT_EQ(limits.slopY, defaults.slopY);
    }
    EXPECT_EQ(KdeUserSettings({Missing(), system}).doubleClick.milliseconds, 300u);
    EXPECT_EQ(KdeUserSettings({Missing()}).doubleClick.milliseconds, defaults.milliseconds);
    EXPECT_EQ(KdeUserSettings({}).doubleClick.milliseconds, defaults.milliseconds);
}

// Animations turned off ("Instant": a speed factor of 0, written as a whole or a real number) ask
// for less motion; the first file with a factor of 0 or more decides, the user's before the
// system's.
TEST_F(KdeGlobals, AnAnimationSpeedFactorOfZeroAsksForLessMotion)
{
    const auto systemOff = File("system", "[KDE]\nAnimationDurationFactor=0\n");
    const struct {
        const char* user;
        bool lessMotion;
    } cases[] = {
        {"[KDE]\nAnimationDurationFactor=0\n", true},
        {"[KDE]\nDoubleClickInterval=400\nAnimationDurationFactor=0.0\n", true},
        {"[KDE]\n AnimationDurationFactor = 0 \n", true},
        {"[KDE]\nAnimationDurationFactor=0.5\n", false},
        {"[KDE]\nAnimationDurationFactor=1\n", false},
        {"[KDE]\nAnimationDurationFactor=0\nAnimationDurationFactor=1.0\n", false},
        // Nothing, or nothing that counts: the system's file decides.
        {"", true},
        {"[General]\nAnimationDurationFactor=1\n", true},
        {"[KDE]\nAnimationDurationFactor=-1\n", true},
        {"[KDE]\nAnimationDurationFactor=fast\n", true},
        {"[KDE]\nAnimationDurationFactor=0 seconds\n", true},
    };
    for (const auto& user : cases) {
        EXPECT_EQ(KdeUserSettings({File("user", user.user), systemOff}).lessMotion, user.lessMotion) << user.user;
    }
    EXPECT_FALSE(KdeUserSettings({File("user", "[KDE]\nDoubleClickInterval=400\n")}).lessMotion);
    EXPECT_FALSE(KdeUserSettings({Missing()}).lessMotion);
}

} // namespace
} // namespace kov::wayland
