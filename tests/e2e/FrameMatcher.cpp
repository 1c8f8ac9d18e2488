/*
 * Decodes every embedded frame once, at construction, into RGBX pixels of 512 x 384, and compares
 * them against the window's inner area in a screenshot, which is RGB and starts 2 pixels right of
 * and below its corner. Identify finds the nearest frame from a sparse grid of samples;
 * ShowsExactly then checks one frame pixel for pixel. Both return no match for screenshots smaller
 * than the inner area.
 */
#include "FrameMatcher.h"

#include "EmbeddedFrames.h"
#include "JpegDecoder.h"

#include <cstdlib>

namespace kov::test {

namespace {
constexpr int InnerLeft = 2;
constexpr int InnerTop = 2;
constexpr int FrameWidth = 512;
constexpr int FrameHeight = 384;
} // namespace

FrameMatcher::FrameMatcher()
{
    JpegDecoder decoder;
    for (int file = 1; file <= EmbeddedFrameCount; ++file) {
        DecodedImage image = decoder.Decode(EmbeddedFrame(file), PixelLayout::RGBX);
        // Copies 512 x 384 x 4 bytes, so each embedded picture has to decode to exactly that size.
        frames_.emplace_back(image.pixels.get(), image.pixels.get() + FrameWidth * FrameHeight * 4);
    }
}

int FrameMatcher::Identify(const Screenshot& shot) const
{
    if (shot.width < InnerLeft + FrameWidth || shot.height < InnerTop + FrameHeight) {
        return -1;
    }
    // A sparse grid is plenty to tell 18 different pictures apart; the exact check is separate.
    int best = -1;
    long bestDifference = 0;
    for (std::size_t slot = 0; slot < frames_.size(); ++slot) {
        long difference = 0;
        // Samples every 12th row from 3 and every 12th column from 5, summing the absolute
        // difference of each colour channel.
        for (int y = 3; y < FrameHeight; y += 12) {
            for (int x = 5; x < FrameWidth; x += 12) {
                // Frames have 4 bytes a pixel and a row of FrameWidth pixels; the screenshot has 3
                // bytes a pixel and a row of shot.width pixels, shifted by the inner offset.
                const unsigned char* frame = &frames_[slot][static_cast<std::size_t>((y * FrameWidth + x) * 4)];
                const unsigned char* screen =
                    &shot.rgb[static_cast<std::size_t>(((y + InnerTop) * shot.width + x + InnerLeft) * 3)];
                for (int c = 0; c < 3; ++c) {
                    difference += std::abs(frame[c] - screen[c]);
                }
            }
        }
        // A strict comparison, so on a tie the lower slot wins.
        if (best < 0 || difference < bestDifference) {
            best = static_cast<int>(slot);
            bestDifference = difference;
        }
    }
    constexpr long samples = (FrameHeight / 12) * (FrameWidth / 12) * 3;
    // samples is 32 x 42 x 3 = 4032, so the best match is accepted at a total of 2016 or less.
    return bestDifference <= samples / 2 ? best : -1; // half a level a sample on average at most
}

bool FrameMatcher::ShowsExactly(const Screenshot& shot, int slot) const
{
    // A slot of -1 from Identify shows nothing exactly.
    if (slot < 0 || shot.width < InnerLeft + FrameWidth || shot.height < InnerTop + FrameHeight) {
        return false;
    }
    const auto& frame = frames_[static_cast<std::size_t>(slot)];
    for (int y = 0; y < FrameHeight; ++y) {
        for (int x = 0; x < FrameWidth; ++x) {
            const unsigned char* f = &frame[static_cast<std::size_t>((y * FrameWidth + x) * 4)];
            const unsigned char* s = &shot.rgb[static_cast<std::size_t>(((y + InnerTop) * shot.width + x + InnerLeft) * 3)];
            if (f[0] != s[0] || f[1] != s[1] || f[2] != s[2]) {
                return false;
            }
        }
    }
    return true;
}

} // namespace kov::test
