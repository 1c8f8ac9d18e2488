// The program as the Debian package installs it (unpacked into a folder of its own), on a private
// Xvfb with openbox: it opens its window, plays its pictures and ends cleanly when asked to close.

#include "KovSession.h"

#include <string>

namespace kov::test {
namespace {

using InstalledPackage = KovSession; // KOV_BINARY is the unpacked package's usr/bin/kov

TEST_F(InstalledPackage, ShowsItsWindowPlaysThePicturesAndEndsWithStatusZeroOnACloseRequest)
{
    // The session found the window by its caption; the window manager lists it too.
    const std::string windows = x.Run({"wmctrl", "-l"}).value_or("");
    EXPECT_NE(windows.find(" KOV Assembly and Details "), std::string::npos) << windows;
    // One of the 18 pictures built into the program, then another: it plays.
    ASSERT_GE(WaitForChange(), 0) << "the window does not play the program's pictures";
    ASSERT_TRUE(x.Run({"wmctrl", "-i", "-c", window}));
    EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(0));
}

} // namespace
} // namespace kov::test
