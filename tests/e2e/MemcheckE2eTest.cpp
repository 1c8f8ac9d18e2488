// The real program under valgrind's memcheck, on X11 and in a Wayland session (its own title bar
// drawn there): a short run with the pictures made on the workers, shown and replaced, ended by
// Esc, with no invalid access and no leak, and no suppressions.

#include "DisplayKind.h"
#include "FrameMatcher.h"
#include "WaylandSession.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace kov::test {
namespace {

std::vector<std::string> UnderMemcheck()
{
    return {"valgrind",
            "--quiet",
            "--child-silent-after-fork=yes",
            "--error-exitcode=99",
            "--leak-check=full",
            "--errors-for-leak-kinds=definite,indirect",
            KOV_BINARY};
}

// Waits until the display has shown `count` different frames one after another; a frame is read
// from a screenshot by `frameOnShow` (-1 for none).
bool WaitForFrames(const std::function<int()>& frameOnShow, std::size_t count)
{
    std::vector<int> seen;
    return WaitUntil(
        [&] {
            const int frame = frameOnShow();
            if (frame >= 0 && (seen.empty() || seen.back() != frame)) {
                seen.push_back(frame);
            }
            return seen.size() >= count;
        },
        120s, 200ms);
}

// Not built into a sanitizer build: valgrind cannot run a program built with AddressSanitizer.
using Memcheck = ::testing::TestWithParam<Display>;

TEST_P(Memcheck, AShortRunEndedByEscHasNoInvalidAccessAndNoLeak)
{
    const FrameMatcher matcher;
    std::unique_ptr<Process> kov;
    // Three frames: the first, and two of the loop's.
    if (GetParam() == Display::X11) {
        const XSession x;
        kov = x.Start(UnderMemcheck());
        const auto window = x.FindWindow(kov->Pid(), 120s);
        ASSERT_TRUE(window) << "the window did not appear";
        ASSERT_TRUE(WaitForFrames(
            [&] {
                const auto shot = x.Capture(*window);
                return shot ? matcher.Identify(*shot) : -1;
            },
            3))
            << "the window did not play";
        ASSERT_TRUE(x.Xdotool({"key", "Escape"}));
        EXPECT_EQ(kov->WaitFor(60s), std::optional<int>(0)) << "99 means memcheck found errors";
    } else {
        const WaylandSession wayland(1);
        kov = wayland.Start(UnderMemcheck());
        ASSERT_TRUE(WaitForFrames(
            [&] {
                const auto shot = wayland.CaptureOutput();
                const auto placed = shot ? matcher.Locate(*shot, 1) : std::nullopt;
                return placed ? placed->slot : -1;
            },
            3))
            << "the window did not play; the compositor logged:\n"
            << wayland.Log();
        ASSERT_TRUE(wayland.Xdotool({"key", "Escape"}));
        EXPECT_EQ(kov->WaitFor(60s), std::optional<int>(0)) << "99 means memcheck found errors";
    }
}

INSTANTIATE_TEST_SUITE_P(, Memcheck, ::testing::Values(Display::X11, Display::Wayland), DisplayName);

} // namespace
} // namespace kov::test
