// The frame files built into the program, and decoding them.

#include "EmbeddedFrames.h"
#include "JpegDecoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kov::test {
namespace {

// Reads a whole file as raw bytes; a file that cannot be opened yields an empty vector, which the
// caller's ASSERT_FALSE turns into a failure.
std::vector<unsigned char> ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(EmbeddedFrames, EachFileIsBuiltInByteForByteInItsPlace)
{
    for (int file = 1; file <= FrameCount; ++file) {
        // Names are padded to two digits, so file 3 is "/03.jpg" and file 12 is "/12.jpg".
        const std::string name = (file < 10 ? "/0" : "/") + std::to_string(file) + ".jpg";
        const std::vector<unsigned char> expected = ReadFile(KOV_FRAMES_DIR + name);
        ASSERT_FALSE(expected.empty()) << name;
        const auto embedded = EmbeddedFrame(file);
        // The four-iterator std::equal also compares lengths, so an embedded frame that is only a
        // prefix of the file fails.
        EXPECT_TRUE(std::equal(embedded.begin(), embedded.end(), expected.begin(), expected.end())) << name;
    }
    // Numbering starts at 1, so 0 is rejected as well as 19.
    EXPECT_THROW(EmbeddedFrame(0), std::out_of_range);
    EXPECT_THROW(EmbeddedFrame(19), std::out_of_range);
}

// Line N of the committed descriptions.txt is file N's sentence, its line end left off.
TEST(EmbeddedFrames, EachFilesSentenceIsBuiltInFromItsLine)
{
    std::ifstream file(KOV_FRAMES_DIR + std::string("/descriptions.txt"));
    ASSERT_TRUE(file);
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        // Stops at the first surplus line rather than passing an out-of-range number to
        // EmbeddedDescription, which would throw.
        ASSERT_LE(number, FrameCount) << "a line too many: " << line;
        EXPECT_EQ(EmbeddedDescription(number), line) << number;
    }
    // Also fails when the file has fewer lines than there are frames.
    EXPECT_EQ(number, FrameCount);
    EXPECT_THROW(EmbeddedDescription(0), std::out_of_range);
    EXPECT_THROW(EmbeddedDescription(19), std::out_of_range);
}

TEST(JpegDecoder, DecodesEveryFrameToItsSizeInTheRequestedByteOrder)
{
    JpegDecoder decoder;
    const DecodedImage bgrx = decoder.Decode(EmbeddedFrame(3), PixelLayout::BGRX);
    const DecodedImage rgbx = decoder.Decode(EmbeddedFrame(3), PixelLayout::RGBX);
    ASSERT_EQ(bgrx.width, 512);
    ASSERT_EQ(bgrx.height, 384);
    int differing = 0;
    for (std::size_t i = 0; i < 512u * 384u * 4u; i += 4) {
        // A pixel counts once if its blue or red byte differs from the swapped position in the
        // other layout; green and the fourth byte are not compared.
        differing += bgrx.pixels[i] != rgbx.pixels[i + 2] || bgrx.pixels[i + 2] != rgbx.pixels[i];
    }
    EXPECT_EQ(differing, 0);
    for (int file = 1; file <= FrameCount; ++file) {
        const DecodedImage image = decoder.Decode(EmbeddedFrame(file), PixelLayout::BGRX);
        EXPECT_EQ(image.width, 512) << file;
        EXPECT_EQ(image.height, 384) << file;
    }
}

TEST(JpegDecoder, RejectsDamagedData)
{
    JpegDecoder decoder;
    const auto good = EmbeddedFrame(1);
    // Keeps the first half of the bytes, so the stream ends partway through the image data.
    const std::vector<unsigned char> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    std::vector<unsigned char> noHeader(good.begin(), good.end());
    // Zeroing the second byte breaks the JPEG start-of-image marker.
    noHeader[1] = 0x00;
    const std::vector<unsigned char> empty;
    for (const std::vector<unsigned char>* data :
         std::initializer_list<const std::vector<unsigned char>*>{&truncated, &noHeader, &empty}) {
        EXPECT_THROW(decoder.Decode(*data, PixelLayout::BGRX), JpegError);
    }
}

} // namespace
} // namespace kov::test
