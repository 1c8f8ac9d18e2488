#include "RuntimeError.h"
#include "WaylandSharedPixels.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <iostream>

namespace kov::wayland {
namespace {

// Files larger than 1000 bytes cannot be made (and SIGXFSZ is ignored, as the program has it).
void LimitFileSizes()
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &small);
}

// Shared memory that cannot be had ends the Wayland window with the one-line message that
// names the step and the cause: here a file size limit below one image.
TEST(WaylandSharedMemory, MemoryThatCannotBeHadIsTheWindowsError)
{
    EXPECT_EXIT(
        {
            LimitFileSizes();
            try {
                const SharedPixels image(100, 100);
            } catch (const RuntimeError& error) {
                std::cerr << error.what() << '\n';
                std::_Exit(1);
            }
            std::_Exit(0);
        },
        testing::ExitedWithCode(1), "^no shared memory for a picture: ftruncate: File too large\n$");
}

} // namespace
} // namespace kov::wayland
