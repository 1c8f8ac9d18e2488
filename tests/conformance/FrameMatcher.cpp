/*
 * Decodes every embedded frame once into RGBX and compares screenshots, three bytes a pixel,
 * against those frames. Identify picks the nearest frame by summed differences on a sparse grid,
 * while the other checks rest on ShownAt's exact comparison of each channel. Find scans for pixels
 * matching some frame's centre colour, derives where that frame's top-left would lie, and confirms
 * it with ShownAt.
 */
#include "FrameMatcher.h"

#include "EmbeddedFrames.h"
#include "JpegDecoder.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace kov::test {

namespace {
// The inner area starts two pixels in from the screenshot's top-left, inside the sunken edge;
// Identify and ShowsExactly assume the screenshot begins at that edge.
constexpr int InnerLeft = 2;
constexpr int InnerTop = 2;
constexpr int FrameWidth = 512;
constexpr int FrameHeight = 384;
// A coarse grid rules out a wrong place at a glance; only a place that passes it gets the full check.
constexpr int CoarseStep = 37;
} // namespace

FrameMatcher::FrameMatcher()
{
    JpegDecoder decoder;
    for (int file = 1; file <= FrameCount; ++file) {
        DecodedImage image = decoder.Decode(EmbeddedFrame(file), PixelLayout::RGBX);
        // Copies 512 x 384 x 4 = 786432 bytes, so each decoded frame must be at least that size in
        // RGBX; the fourth byte is never compared.
        frames_.emplace_back(image.pixels.get(), image.pixels.get() + FrameWidth * FrameHeight * 4);
    }
}

int FrameMatcher::Identify(const Screenshot& shot) const
{
    // A screenshot too small for the inner area gives -1 before any pixel is read.
    if (shot.width < InnerLeft + FrameWidth || shot.height < InnerTop + FrameHeight) {
        return -1;
    }
    // A sparse grid is plenty to tell 18 different pictures apart; the exact check is separate.
    int best = -1;
    long bestDifference = 0;
    for (std::size_t slot = 0; slot < frames_.size(); ++slot) {
        long difference = 0;
        for (int y = 3; y < FrameHeight; y += 12) {
            for (int x = 5; x < FrameWidth; x += 12) {
                const unsigned char* frame = &frames_[slot][static_cast<std::size_t>((y * FrameWidth + x) * 4)];
                const unsigned char* screen =
                    &shot.rgb[static_cast<std::size_t>(((y + InnerTop) * shot.width + x + InnerLeft) * 3)];
                for (int c = 0; c < 3; ++c) {
                    difference += std::abs(frame[c] - screen[c]);
                }
            }
        }
        if (best < 0 || difference < bestDifference) {
            best = static_cast<int>(slot);
            bestDifference = difference;
        }
    }
    // 32 * 42 * 3 = 4032, so the best frame is accepted only if its summed difference is at most
    // 2016.
    constexpr long samples = (FrameHeight / 12) * (FrameWidth / 12) * 3;
    return bestDifference <= samples / 2 ? best : -1; // half a level a sample on average at most
}

bool FrameMatcher::ShowsExactly(const Screenshot& shot, int slot) const
{
    return slot >= 0 && shot.width >= InnerLeft + FrameWidth && shot.height >= InnerTop + FrameHeight &&
           ShownAt(shot, slot, InnerLeft, InnerTop, 1, 1);
}

bool FrameMatcher::ShownAt(const Screenshot& shot, int slot, int left, int top, int scale, int step, int firstRow,
                           int from, int to) const
{
    const auto& frame = frames_[static_cast<std::size_t>(slot)];
    for (int y = firstRow; y < FrameHeight; y += step) {
        for (int x = 0; x < FrameWidth; x += step) {
            // A picture pixel whose block is not wholly in [from, to) is skipped: at scale 2 with
            // left 10 and to 20, x = 4 covers columns 18 and 19 and is checked, x = 5 is not.
            if (left + x * scale < from || left + (x + 1) * scale > to) {
                continue;
            }
            const unsigned char* f = &frame[static_cast<std::size_t>((y * FrameWidth + x) * 4)];
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) {
                    const int sx = left + x * scale + dx;
                    const int sy = top + y * scale + dy;
                    // There is no bounds check here, so the caller must keep each compared block
                    // inside the screenshot.
                    const unsigned char* s = &shot.rgb[static_cast<std::size_t>((sy * shot.width + sx) * 3)];
                    if (f[0] != s[0] || f[1] != s[1] || f[2] != s[2]) {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

int FrameMatcher::SlotBelowThePointer(const Screenshot& shot, const Placement& where, int scale) const
{
    if (where.left + FrameWidth * scale > shot.width || where.top + FrameHeight * scale > shot.height) {
        return -1;
    }
    for (int slot = 0; slot < static_cast<int>(frames_.size()); ++slot) {
        // Only rows 192 to 383 are compared, and the first slot that matches is returned.
        if (ShownAt(shot, slot, where.left, where.top, scale, 1, FrameHeight / 2)) {
            return slot;
        }
    }
    return -1;
}

std::optional<FrameMatcher::Placement> FrameMatcher::Locate(const Screenshot& shot, int scale) const
{
    return Find(shot, scale, 0, shot.width, true);
}

std::optional<FrameMatcher::Placement> FrameMatcher::LocateBetween(const Screenshot& shot, int from, int to) const
{
    return Find(shot, 1, std::max(from, 0), std::min(to, shot.width), false);
}

std::optional<FrameMatcher::Placement> FrameMatcher::Find(const Screenshot& shot, int scale, int from, int to,
                                                          bool whole) const
{
    // Each frame's centre pixel says where the frame would lie if a screen pixel of its colour
    // were that pixel's top-left one: one pass over the screen finds every candidate place, and
    // a coarse grid, then the full check, settle it.
    constexpr int CentreX = FrameWidth / 2;
    constexpr int CentreY = FrameHeight / 2;
    const auto colourAt = [](const unsigned char* p) { return (p[0] << 16) | (p[1] << 8) | p[2]; };
    // A multimap, as several frames may share a centre colour; each of them is tried.
    std::multimap<int, int> slotsByCentreColour;
    for (int slot = 0; slot < static_cast<int>(frames_.size()); ++slot) {
        const auto& frame = frames_[static_cast<std::size_t>(slot)];
        slotsByCentreColour.emplace(colourAt(&frame[static_cast<std::size_t>((CentreY * FrameWidth + CentreX) * 4)]),
                                    slot);
    }
    // Starting at the centre's row, and in whole mode its column, keeps top and left at zero or
    // more: at scale 1, y = 192 gives top = 0.
    for (int y = CentreY * scale; y < shot.height; ++y) {
        for (int x = std::max(from, whole ? CentreX * scale : 0); x < to; ++x) {
            const int colour = colourAt(&shot.rgb[static_cast<std::size_t>((y * shot.width + x) * 3)]);
            const auto [first, last] = slotsByCentreColour.equal_range(colour);
            for (auto candidate = first; candidate != last; ++candidate) {
                const int slot = candidate->second;
                const int left = x - CentreX * scale;
                const int top = y - CentreY * scale;
                // Whole mode needs the picture's right end by to; both modes need its bottom
                // inside the screenshot.
                const bool fits = (!whole || left + FrameWidth * scale <= to) &&
                                  top + FrameHeight * scale <= shot.height;
                // The 37-pixel grid rejects most wrong candidates cheaply; rows are scanned top to
                // bottom, left to right, and the first confirmed placement is returned.
                if (fits && ShownAt(shot, slot, left, top, scale, CoarseStep, 0, from, to) &&
                    ShownAt(shot, slot, left, top, scale, 1, 0, from, to)) {
                    return Placement{slot, left, top};
                }
            }
        }
    }
    return std::nullopt;
}

} // namespace kov::test
