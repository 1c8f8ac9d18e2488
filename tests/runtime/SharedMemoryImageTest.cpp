#include "SharedMemoryImage.h"
#include "Upscale.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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
                                         FailureCase{Limit::Descriptors, EMFILE,
                                                     "memfd_create: Too many open files"}),
                         [](const testing::TestParamInfo<FailureCase>& info) {
                             return info.param.limit == Limit::FileSize ? "FileSize" : "Descriptors";
                         });

} // namespace
} // namespace kov
