// What framegen writes: JPEGs in the viewer's format within a byte budget,
// the PNG contact sheet, and the picture arithmetic behind both.

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include <png.h>

#include "contact_sheet.h"
#include "frame_format.h"
#include "image.h"
#include "jpeg_writer.h"
#include "png_writer.h"

namespace kov::framegen {
namespace {

// A smooth gradient with a few hard edges: something a JPEG has to work at.
Image testPicture(int width, int height)
{
    // Red ramps across, green is 230 in the blocks where (x/37 + y/23) % 3 == 0 and ramps down
    // elsewhere, and blue holds the low six bits of x ^ y for fine texture.
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool block = ((x / 37) + (y / 23)) % 3 == 0;
            image.set(x, y,
                      {static_cast<std::uint8_t>(x * 255 / width),
                       static_cast<std::uint8_t>(block ? 230 : y * 200 / height),
                       static_cast<std::uint8_t>((x ^ y) & 0x3F)});
        }
    }
    return image;
}

Image filled(int width, int height, Rgb colour)
{
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.set(x, y, colour);
    }
    return image;
}

std::filesystem::path scratchPath(const std::string& name)
{
    return std::filesystem::path(testing::TempDir()) / name;
}

TEST(JpegWriter, WritesTheViewersFormat)
{
    // A low quality and two high ones, so the format must hold whichever quantisation tables the
    // writer builds.
    for (const int quality : {50, 90, 96}) {
        const std::vector<std::uint8_t> jpeg = JpegWriter(quality).encode(testPicture(512, 384));
        const frames::FormatVerdict verdict = frames::checkFrameFormat(jpeg);
        EXPECT_TRUE(verdict.ok()) << "quality " << quality << ": " << frames::faultName(verdict.fault) << ", "
                                  << verdict.detail;
    }
}

TEST(JpegWriter, TurnsLibjpegErrorsIntoExceptions)
{
    // libjpeg refuses an empty picture; the process must survive to report it.
    EXPECT_THROW(JpegWriter(90).encode(Image(0, 0)), std::runtime_error);
    // Qualities 0 and 101 fall outside what the constructor accepts.
    EXPECT_THROW(JpegWriter(0), std::invalid_argument);
    EXPECT_THROW(JpegWriter(101), std::invalid_argument);
}

TEST(JpegBudget, PicksTheHighestQualityThatFits)
{
    const Image picture = testPicture(512, 384);
    // One byte above the quality-85 size, so 85 is sure to fit; the search must then land at 85 or
    // higher, its next step up must overflow, and its bytes must equal a direct encode at the
    // chosen quality.
    const std::size_t budget = JpegWriter(85).encode(picture).size() + 1;
    const BudgetedJpeg fitted = encodeWithinBudget(picture, budget, 60, 98);
    EXPECT_LE(fitted.bytes.size(), budget);
    EXPECT_GE(fitted.quality, 85);
    EXPECT_GT(JpegWriter(fitted.quality + 1).encode(picture).size(), budget);
    EXPECT_EQ(fitted.bytes, JpegWriter(fitted.quality).encode(picture));
}

TEST(JpegBudget, FallsBackToTheLowestQualityWhenNothingFits)
{
    // No 512 x 384 JPEG fits in 100 bytes, so the lowest allowed quality, 40, comes back even
    // though it is over budget.
    const BudgetedJpeg fitted = encodeWithinBudget(testPicture(512, 384), 100, 40, 60);
    EXPECT_EQ(fitted.quality, 40);
    EXPECT_GT(fitted.bytes.size(), 100u);
}

TEST(FileOutput, ReportsAFileThatCannotBeWritten)
{
    // The parent directories don't exist, and both writers must throw instead of failing quietly.
    const std::filesystem::path missing = scratchPath("no-such-dir") / "x" / "01.jpg";
    EXPECT_THROW(writeFile(missing, {1, 2, 3}), std::runtime_error);
    EXPECT_THROW(writePng(missing, filled(4, 4, {1, 2, 3})), std::runtime_error);
}

TEST(PngWriter, WritesPixelsThatReadBackUnchanged)
{
    const Image picture = testPicture(37, 21);
    const std::filesystem::path path = scratchPath("framegen-roundtrip.png");
    writePng(path, picture);

    // A row stride of 0 asks libpng for tightly packed RGB rows, so equality means Image::bytes
    // holds three bytes per pixel with no row padding.
    png_image read{};
    read.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&read, path.c_str()), 0) << read.message;
    read.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(read));
    ASSERT_NE(png_image_finish_read(&read, nullptr, pixels.data(), 0, nullptr), 0) << read.message;
    EXPECT_EQ(read.width, 37u);
    EXPECT_EQ(read.height, 21u);
    EXPECT_EQ(pixels, picture.bytes());
    std::filesystem::remove(path);
}

TEST(Image, ShrinkingAveragesTheCoveredPixelsInLinearLight)
{
    Image checker(4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Alternating white and black, so each 2 x 2 block of the shrink covers two of each.
            const std::uint8_t v = (x + y) % 2 == 0 ? 255 : 0;
            checker.set(x, y, {v, v, v});
        }
    }
    // Half white, half black is half the light: sRGB 188, not 128.
    const Image half = checker.shrunk(2, 2);
    // 255 is linear 1.0 and 0 is 0.0; the mean 0.5 encodes back to sRGB about 0.735, and 0.735 x
    // 255 rounds to 188.
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(half.at(x, y), (Rgb{188, 188, 188}));
    }
    // A ratio that is not whole: a uniform picture stays uniform.
    const Image odd = filled(10, 7, {9, 99, 199}).shrunk(3, 2);
    // 10 to 3 and 7 to 2 split pixels between outputs, so partial coverage is weighted; a uniform
    // input must still come out exactly.
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(odd.at(x, y), (Rgb{9, 99, 199}));
    }
    // Five columns out of four would be enlarging, which shrunk refuses; at(4, 0) is one past the
    // last column.
    EXPECT_THROW(checker.shrunk(5, 2), std::invalid_argument);
    EXPECT_THROW(checker.at(4, 0), std::out_of_range);
}

TEST(ContactSheet, LaysOutNumberedThumbnailsSixToARow)
{
    std::vector<Image> frames;
    // Eighteen uniform frames whose red channel, 0 to 170 in steps of 10, tells the slots apart.
    for (int slot = 0; slot < 18; ++slot) {
        frames.push_back(filled(512, 384, {static_cast<std::uint8_t>(10 * slot), 60, 200}));
    }
    const Image sheet = ContactSheet::compose(frames);
    // The sheet must reach the right edge of slot 5, ending the first row, and the bottom of slot
    // 17, the last thumbnail.
    EXPECT_GE(sheet.width(), ContactSheet::thumbX(5) + ContactSheet::kThumbWidth);
    EXPECT_GE(sheet.height(), ContactSheet::thumbY(17) + ContactSheet::kThumbHeight);

    // Counts pure-white pixels in the 40 x 24 corner where the slot number is drawn.
    const auto whiteIn = [&](int slot) {
        // Label ink in the thumbnail's top-left corner.
        int white = 0;
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 40; ++x) {
                white += sheet.at(ContactSheet::thumbX(slot) + x, ContactSheet::thumbY(slot) + y) == Rgb{255, 255, 255};
            }
        }
        return white;
    };
    for (int slot = 0; slot < 18; ++slot) {
        SCOPED_TRACE(slot);
        // Within a row each thumbnail starts past the end of the one before; from the second row
        // on, each sits below the slot six earlier in the same column.
        if (slot % 6 != 0) {
            EXPECT_GE(ContactSheet::thumbX(slot), ContactSheet::thumbX(slot - 1) + ContactSheet::kThumbWidth);
        }
        if (slot >= 6) {
            EXPECT_EQ(ContactSheet::thumbX(slot), ContactSheet::thumbX(slot - 6));
            EXPECT_GE(ContactSheet::thumbY(slot), ContactSheet::thumbY(slot - 6) + ContactSheet::kThumbHeight);
        }
        // The centre is clear of the label, and a uniform frame must keep its exact colour through
        // shrinking.
        const Rgb centre = sheet.at(ContactSheet::thumbX(slot) + ContactSheet::kThumbWidth / 2,
                                    ContactSheet::thumbY(slot) + ContactSheet::kThumbHeight / 2);
        EXPECT_EQ(centre, (Rgb{static_cast<std::uint8_t>(10 * slot), 60, 200}));
        EXPECT_GT(whiteIn(slot), 10);
    }
    // Two digits carry more ink than one.
    EXPECT_GT(whiteIn(11), whiteIn(1));
    EXPECT_THROW(ContactSheet::compose({}), std::invalid_argument);
}

} // namespace
} // namespace kov::framegen
