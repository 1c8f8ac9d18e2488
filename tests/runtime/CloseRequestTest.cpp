// A close request read while the program waits (the busy wait between two frames, or the wait
// for a picture still being made) ends the program at once: the wait stops at the read that
// found it, the next pump delivers it, and the program ends with status 0 without putting
// another frame.

#include "FormHost.h"
#include "KovWindow.h"
#include "Layout.h"
#include "ScriptedWindow.h"
#include "WaitCheck.h"

#include <gtest/gtest.h>

namespace kov::test {
namespace {

TEST(CloseRequest, ReadDuringAWaitEndsTheProgramAtThatRead)
{
    // The first read comes in the loading of the frames or in the first frame's wait of a
    // second (the start pace); the 1500th in the second frame's wait.
    for (const int closeRead : {1, 40, 1500}) {
        ScriptedWindow window(KovLayout);
        window.CloseAtRead(closeRead);
        WaitCheck check;
        MicrosecondPasses passes([&check] { return check.EndRequested(); });
        const int status = RunForm(
            KovLayout, [&passes](FormRuntime& runtime) { return std::make_unique<KovWindow>(runtime, passes); }, window,
            &check);
        EXPECT_EQ(status, 0) << "close at read " << closeRead;
        EXPECT_EQ(window.Reads(), closeRead) << "the wait went on reading after the close was read";
        EXPECT_EQ(window.Puts(), window.PutsBeforeClose()) << "a frame was put after the close was read";
        EXPECT_FALSE(window.Canvas().Visible()) << "close at read " << closeRead;
    }
}

} // namespace
} // namespace kov::test
