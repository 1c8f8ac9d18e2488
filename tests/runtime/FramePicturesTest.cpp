// The holders' pictures: made once on the workers, shared, and a damaged one reported when its
// holder is taken.

#include "MemoryWindow.h"
#include "EmbeddedFrames.h"
#include "FramePictures.h"
#include "Layout.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace kov::test {
namespace {

// The window in memory, counting the pictures it makes and treating one file as damaged.
class CountingWindow final : public PlatformWindow {
public:
    explicit CountingWindow(int damagedFile = 0) : damagedFile_(damagedFile) {}

    PictureRef MakePicture(std::span<const unsigned char> jpeg, JpegDecoder& decoder) override
    {
        ++made;
        if (damagedFile_ != 0 && jpeg.data() == EmbeddedFrame(damagedFile_).data()) {
            throw JpegError("bad Huffman table");
        }
        return inner_.MakePicture(jpeg, decoder);
    }
    void Show() override {}
    void Put(const PictureRef&) override {}
    void Pump(PlatformInput&) override {}
    bool ReadInput() noexcept override { return false; }
    void Hide() override {}
    void ShowError(const std::string&) override {}
    bool AwaitInput(std::chrono::milliseconds) override { return false; }

    std::atomic<int> made = 0;

private:
    int damagedFile_;
    MemoryWindow inner_{KovLayout};
};

TEST(FramePictures, EachHolderGetsItsOwnPictureMadeOnceAndSharedThereafter)
{
    CountingWindow window;
    std::vector<PictureRef> first;
    {
        const FramePictures pictures(window, KovLayout);
        for (const HolderLayout& holder : KovLayout.holders) {
            first.push_back(pictures.Holder(holder.name));
        }
        for (std::size_t slot = 0; slot < first.size(); ++slot) {
            EXPECT_EQ(pictures.Holder(KovLayout.holders[slot].name), first[slot]) << "slot " << slot;
            for (std::size_t other = 0; other < slot; ++other) {
                EXPECT_NE(first[other], first[slot]) << other << " and " << slot;
            }
        }
    }
    EXPECT_EQ(window.made, FrameCount);
    EXPECT_EQ(first[10].use_count(), 1); // the table's references outlive the maker
}

TEST(FramePictures, OnlyTheFirstPictureIsMadeBeforeAnotherHolderIsAskedFor)
{
    CountingWindow window;
    {
        const FramePictures pictures(window, KovLayout);
        pictures.WaitForFirstPicture();
        EXPECT_NE(pictures.Holder("Image1"), nullptr);
        EXPECT_EQ(window.made, 1);
    } // ends without the others ever being asked for: the workers stop instead of making them
    EXPECT_EQ(window.made, 1);

    // Once asked for, they come after the delay, and never before it.
    constexpr std::chrono::milliseconds delay{50};
    const FramePictures pictures(window, KovLayout, delay);
    pictures.WaitForFirstPicture();
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_NE(pictures.Holder("Image18"), nullptr);
    EXPECT_GE(std::chrono::steady_clock::now() - asked, delay);
    EXPECT_GE(window.made, 2 + 9); // file 1 twice, and files 2, 4, ..., 18 on the other worker
}

TEST(FramePictures, ADamagedPictureIsARuntimeErrorWhenItsHolderIsTakenNotBefore)
{
    CountingWindow window(7);
    const FramePictures pictures(window, KovLayout);
    EXPECT_NE(pictures.Holder("Image6"), nullptr);
    EXPECT_NE(pictures.Holder("Image8"), nullptr);
    try {
        pictures.Holder("Image7");
        FAIL() << "no error for the damaged picture";
    } catch (const RuntimeError& error) {
        EXPECT_STREQ(error.what(), "picture 7 of 18 cannot be shown: bad Huffman table");
    }
}

} // namespace
} // namespace kov::test
