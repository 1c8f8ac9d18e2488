#include "SharedMemoryImage.h"
#include "Upscale.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <vector>

namespace kov {
namespace {

TEST(SharedMemoryImageTest, NewImageIsBlackAndSealedAtItsSize)
{
    const SharedMemoryImage image({5, 3});
    struct stat file {};
    ASSERT_EQ(fstat(image.Fd(), &file), 0);
    EXPECT_EQ(file.st_size, 5 * 3 * 4);
    EXPECT_EQ(fcntl(image.Fd(), F_GET_SEALS) & (F_SEAL_SHRINK | F_SEAL_GROW), F_SEAL_SHRINK | F_SEAL_GROW);
    ASSERT_NE(image.Pixels(), nullptr);
    for (int i = 0; i < 5 * 3; ++i) {
        EXPECT_EQ(image.Pixels()[i], 0U);
    }
}

TEST(SharedMemoryImageTest, UpscaledAfterUnmapHoldsTheBlocksOfTheImage)
{
    SharedMemoryImage image({3, 2});
    for (std::uint32_t i = 0; i < 6; ++i) {
        image.Pixels()[i] = 0x10203040U + i;
    }
    std::vector<std::uint32_t> expected(std::size_t{6} * 4);
    Upscale(reinterpret_cast<const std::uint8_t*>(image.Pixels()), {3, 2}, 2,
            reinterpret_cast<std::uint8_t*>(expected.data()));
    image.Unmap();

    const SharedMemoryImage scaled = image.Upscaled(2);

    EXPECT_EQ(scaled.Pixels(), nullptr) << "the scaled image is written, not mapped";
    std::vector<std::uint32_t> read(expected.size());
    ASSERT_EQ(pread(scaled.Fd(), read.data(), read.size() * 4, 0), static_cast<ssize_t>(read.size() * 4));
    EXPECT_EQ(read, expected);
}

// Rectangles cut to the image, painted in order over what is there, mapped or written: a
// written image of many rows goes through the buffer in several bands, and a line down it must
// come out the same across each band's edge.
TEST(SharedMemoryImageTest, FillPaintsItsRectanglesInOrderCutToTheImageOverWhatIsThere)
{
    constexpr int Width = 700; // a band of 64 KiB holds 23 of these rows
    constexpr int Height = 60;
    const std::vector<FilledRect> rects{
        {-5, -5, 10, 10, 0x111111},          // the top-left corner, cut
        {3, 0, 1, Height, 0x222222},         // a line down the whole image, across the bands
        {Width - 2, 20, 9, 30, 0x333333},    // past the right edge, cut
        {3, 22, 2, 2, 0x444444},             // over the line, across a band's edge
        {100, Height - 1, 50, 40, 0x555555}, // past the bottom, cut
        {0, 0, 0, 10, 0x666666},             // empty
    };
    std::vector<std::uint32_t> expected(std::size_t{Width} * Height, 0x99);
    for (const FilledRect& rect : rects) {
        for (int y = std::max(rect.top, 0); y < std::min(rect.top + rect.height, Height); ++y) {
            for (int x = std::max(rect.left, 0); x < std::min(rect.left + rect.width, Width); ++x) {
                expected[static_cast<std::size_t>(y) * Width + static_cast<std::size_t>(x)] = rect.colour;
            }
        }
    }
    for (const auto access : {SharedMemoryImage::Access::Mapped, SharedMemoryImage::Access::Written}) {
        SharedMemoryImage image({Width, Height}, access);
        const std::vector<std::uint32_t> before(expected.size(), 0x99);
        image.Write(0, before.data(), before.size() * 4);

        image.Fill(rects);

        std::vector<std::uint32_t> read(expected.size());
        ASSERT_EQ(pread(image.Fd(), read.data(), read.size() * 4, 0), static_cast<ssize_t>(read.size() * 4));
        EXPECT_EQ(read, expected) << (access == SharedMemoryImage::Access::Mapped ? "mapped" : "written");
    }
}

// What the system refuses, made so in a child process of the test: a file size limit below the
// image (with SIGXFSZ ignored, as the program has it), or no file descriptor left.
enum class Limit { FileSize, Descriptors };

struct FailureCase {
    Limit limit;
    int error;
    const char* message;
};

class SharedMemoryFailureTest : public testing::TestWithParam<FailureCase> {
protected:
    static void Impose(Limit limit)
    {
        if (limit == Limit::FileSize) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit small{1000, 1000};
            setrlimit(RLIMIT_FSIZE, &small);
        } else {
            rlimit descriptors{};
            getrlimit(RLIMIT_NOFILE, &descriptors);
            descriptors.rlim_cur = 0;
            setrlimit(RLIMIT_NOFILE, &descriptors);
        }
    }

    static void Lift()
    {
        for (const int resource : {RLIMIT_FSIZE, RLIMIT_NOFILE}) {
            rlimit limit{};
            getrlimit(resource, &limit);
            limit.rlim_cur = limit.rlim_max;
            setrlimit(resource, &limit);
        }
    }
};

TEST_P(SharedMemoryFailureTest, ThrowsTheErrorNumberAndTheStepThatFailed)
{
    const FailureCase failure = GetParam();
    EXPECT_EXIT(
        {
            // Under UBSan the first check of a type's vtable at each place opens a pipe, which a
            // process with no descriptor left cannot do: one error is made before the limit, and
            // the limits are lifted before the caught one is read.
            const SharedMemoryError seen("before the limit", failure.error);
            Impose(failure.limit);
            try {
                const SharedMemoryImage image({100, 100});
            } catch (const SharedMemoryError& error) {
                Lift();
                std::cerr << error.what() << '\n';
                std::_Exit(error.code().value());
            }
            std::_Exit(0);
        },
        testing::ExitedWithCode(failure.error), std::string("^") + failure.message + "\n$");
}

INSTANTIATE_TEST_SUITE_P(Limits, SharedMemoryFailureTest,
                         testing::Values(FailureCase{Limit::FileSize, EFBIG, "ftruncate: File too large"},
                                         FailureCase{Limit::Descriptors, EMFILE, "memfd_create: Too many open files"}),
                         [](const testing::TestParamInfo<FailureCase>& info) {
                             return info.param.limit == Limit::FileSize ? "FileSize" : "Descriptors";
                         });

} // namespace
} // namespace kov
