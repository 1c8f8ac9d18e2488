#include "icon.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "camera.h"
#include "renderer.h"

namespace kov::framegen {

namespace {

// Resolution at which the silhouette is measured for framing.
constexpr int kFitSize = 160;
constexpr int kFitRounds = 4;
constexpr int kIconGrid = 4;

struct Extent {
    double centreX; // pixels from the picture's centre, right positive
    double centreY; // pixels from the picture's centre, down positive
    double span;    // longer side, in pixels
};

Extent silhouette(const Assembly& assembly, const Slot& slot)
{
    const PartMap map = tracePartMap(assembly, slot, kFitSize, kFitSize);
    int left = kFitSize, right = -1, top = kFitSize, bottom = -1;
    for (int y = 0; y < kFitSize; ++y) {
        for (int x = 0; x < kFitSize; ++x) {
            if (!map.at(x, y))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        throw std::logic_error("icon framing: the camera sees no part");
    const double half = kFitSize * 0.5;
    return {(left + right + 1) * 0.5 - half, (top + bottom + 1) * 0.5 - half,
            static_cast<double>(std::max(right - left + 1, bottom - top + 1))};
}

} // namespace

Slot iconSlot(const Assembly& assembly)
{
    Slot slot = storyboardSlot(assembly, 0);
    // Start from the slot's own view, then shift and dolly until the
    // silhouette is centred and spans the wanted share of the square.
    for (int round = 0; round < kFitRounds; ++round) {
        const Extent e = silhouette(assembly, slot);
        const Camera camera(slot.camera, kFitSize, kFitSize);
        // At the target's depth one pixel spans distance * pixelAngle.
        const double unit = slot.camera.distance * camera.pixelAngle();
        slot.camera.target = slot.camera.target + camera.right() * (e.centreX * unit) -
                             camera.up() * (e.centreY * unit);
        slot.camera.distance *= e.span / (kIconFill * kFitSize);
    }
    return slot;
}

RgbaImage renderIcon(const Assembly& assembly, int size, int threads)
{
    if (size <= 0)
        throw std::invalid_argument("icon size must be positive");
    const Renderer renderer(assembly, {size, size, 1, threads});
    return renderer.renderCoverage(iconSlot(assembly), kIconGrid);
}

std::filesystem::path iconPath(const std::filesystem::path& root, int size)
{
    const std::string dir = std::to_string(size) + "x" + std::to_string(size);
    return root / dir / "apps" / "org.kov.KOV.png";
}

} // namespace kov::framegen
