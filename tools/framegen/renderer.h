#pragma once
// Turns a slot into a picture: one ray per pixel, then a dense grid of rays
// wherever a pixel differs from its neighbours (edges, threads, slots).

#include <optional>
#include <vector>

#include "assembly.h"
#include "image.h"
#include "storyboard.h"
#include "studio.h"

namespace kov::framegen {

struct RenderSettings {
    int width = 512;
    int height = 384;
    int edgeGrid = 4; // edge pixels get edgeGrid x edgeGrid rays; 1 turns this off
    int threads = 1;  // the picture is the same for any count
};

// Which part each pixel's centre ray meets first, row by row; nullopt for the ground.
struct PartMap {
    int width;
    int height;
    std::vector<std::optional<PartId>> cells;

    std::optional<PartId> at(int x, int y) const
    {
        return cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

PartMap tracePartMap(const Assembly& assembly, const Slot& slot, int width, int height);

class Renderer {
public:
    Renderer(const Assembly& assembly, RenderSettings settings);

    Image render(const Slot& slot) const;
    // grid x grid rays through every pixel, on no ground: alpha is the share
    // of rays that meet a part, the colour their mean.
    RgbaImage renderCoverage(const Slot& slot, int grid) const;

private:
    const Assembly& assembly_;
    RenderSettings settings_;
    Studio studio_;
};

} // namespace kov::framegen
