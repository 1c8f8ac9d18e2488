#pragma once
// Lighting of the scene: key, fill and rim lights, a studio surround for
// reflections, soft shadows and ambient occlusion.

#include "assembly.h"
#include "math.h"
#include "scene.h"

namespace kov::framegen {

class Studio {
public:
    // Linear radiance seen along viewDir at the hit.
    Vec3 shade(const Scene& scene, const Hit& hit, const Material& material, Vec3 viewDir) const;

    // Surround seen in direction dir, blurred more for rougher surfaces.
    Vec3 surround(Vec3 dir, double roughness) const;

private:
    double softShadow(const Scene& scene, Vec3 from, Vec3 toLight) const;
    double occlusion(const Scene& scene, Vec3 p, Vec3 n) const;
};

} // namespace kov::framegen
