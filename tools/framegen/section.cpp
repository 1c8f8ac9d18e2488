#include "section.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kov::framegen {

namespace {

constexpr double kSpacing = 0.06;   // between hatch lines, world units
constexpr double kLineShare = 0.28; // of the spacing that is line
constexpr double kLineDarkening = 0.35;

// How much line lies in [0, u): the integral of the stripe pattern.
double lineUpTo(double u)
{
    return std::floor(u) * kLineShare + std::min(u - std::floor(u), kLineShare);
}

} // namespace

Material sectionMaterial(const Material& part)
{
    return {lerp(part.colour, {0.9, 0.9, 0.9}, 0.45), 0.0, 0.7};
}

double sectionHatch(Vec3 position, bool mirrored, double footprint)
{
    // The cut planes contain the axis, so distance from the axis and height
    // are coordinates within them; lines run at 45 degrees to both.
    const double radial = std::sqrt(position.x * position.x + position.y * position.y);
    const double u = (radial + (mirrored ? -position.z : position.z)) / kSpacing;
    // u changes by sqrt(2) / spacing per unit length across the lines.
    const double width = std::max(footprint * std::numbers::sqrt2 / kSpacing, 1e-3);
    const double covered = (lineUpTo(u + width * 0.5) - lineUpTo(u - width * 0.5)) / width;
    return 1.0 - kLineDarkening * std::clamp(covered, 0.0, 1.0);
}

} // namespace kov::framegen
