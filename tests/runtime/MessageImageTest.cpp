// The error's message as the window shows it: broken into lines, and drawn in the program's
// own font, the same on every display.

#include "MessageImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kov::test {
namespace {

constexpr std::uint32_t Text = 0x00f0f0f0;

TEST(WrapMessage, BreaksAtSpacesInsideWordsLongerThanALineAndAtLineBreaks)
{
    const struct {
        std::string_view message;
        int columns;
        std::vector<std::string> lines;
    } cases[] = {
        {"picture 7 of 18 cannot be shown: Not a JPEG file",
         20,
         {"picture 7 of 18", "cannot be shown: Not", "a JPEG file"}},
        {"one two three", 7, {"one two", "three"}},
        {"abcd efgh", 4, {"abcd", "efgh"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"x abcdefghij", 4, {"x", "abcd", "efgh", "ij"}},
        {"a  b", 10, {"a  b"}},
        {"one\ntwo three", 10, {"one", "two three"}},
        {"first\n\nthird line", 5, {"first", "", "third", "line"}},
        {"", 10, {""}},
        {"ab", 0, {"a", "b"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WrapMessage(c.message, c.columns), c.lines) << c.message << " in " << c.columns;
    }
}

struct Image {
    int width;
    int height;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    int TextPixels() const { return static_cast<int>(std::count(pixels.begin(), pixels.end(), Text)); }
};

Image Drawn(std::string_view message, int width, int height, int scale = 1)
{
    Image image{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    DrawMessage(message, {image.pixels.data(), width, height}, scale);
    return image;
}

// "L": its upright in the font's first column, its foot along the bottom row, each font pixel a
// 2 x 2 block; the first line 16 pixels in from the top-left, the next one 18 pixels lower.
TEST(DrawMessage, EachLineIsItsGlyphsInTwoByTwoBlocksFromTheTopLeftMargin)
{
    const Image image = Drawn("L\nL", 60, 70);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            bool inL = false;
            for (const int top : {16, 34}) {
                const bool upright = x >= 16 && x < 18 && y >= top && y < top + 14;
                const bool foot = x >= 16 && x < 26 && y >= top + 12 && y < top + 14;
                inL = inL || upright || foot;
            }
            ASSERT_EQ(image.At(x, y), inL ? Text : 0u) << "pixel " << x << "," << y;
        }
    }
}

TEST(DrawMessage, DrawsOnlyWhatFitsBetweenTheMargins)
{
    constexpr int L = 44; // pixels of an "L"
    const struct {
        std::string_view message;
        int width;
        int height;
        int textPixels;
    } cases[] = {
        {"L\nL\nL", 60, 70, 2 * L}, // room for two lines
        {"LLL", 60, 70, 3 * L},     // two characters a line: the word goes on in the next
        {"L", 43, 70, 0},           // no room for a character across
        {"L", 60, 49, 0},           // nor down
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Drawn(c.message, c.width, c.height).TextPixels(), c.textPixels)
            << c.message << " in " << c.width << " x " << c.height;
    }
}

TEST(DrawMessage, CharactersOutsidePrintableAsciiShowAsQuestionMarks)
{
    EXPECT_EQ(Drawn("a\tb\xc3\xa9", 200, 60).pixels, Drawn("a?b??", 200, 60).pixels);
}

// At a display scale each pixel of the message at scale 1 becomes a block of that many pixels
// each way, margins and all.
TEST(DrawMessage, AtAScaleEveryPixelIsABlock)
{
    const std::string_view message = "picture 7 of 18 cannot be shown: Not a JPEG file\nsecond line";
    const Image unscaled = Drawn(message, 512, 382);
    ASSERT_GT(unscaled.TextPixels(), 1000);
    for (const int scale : {2, 3}) {
        const Image scaled = Drawn(message, 512 * scale, 382 * scale, scale);
        int mismatches = 0;
        for (int y = 0; y < scaled.height; ++y) {
            for (int x = 0; x < scaled.width; ++x) {
                mismatches += scaled.At(x, y) != unscaled.At(x / scale, y / scale);
            }
        }
        EXPECT_EQ(mismatches, 0) << "scale " << scale;
    }
}

} // namespace
} // namespace kov::test
