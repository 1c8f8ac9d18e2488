#pragma once
// The parts of the coupling: shape, material and place in the assembly.

#include <array>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "math.h"
#include "pose.h"
#include "shapes.h"

namespace kov::framegen {

enum class PartId {
    OuterBody,
    LatchA,
    LatchB,
    LatchC,
    CrossPin,
    ThreadedRing,
    SlottedSleeve,
    InnerHousing,
    PivotA,
    PivotB,
    Link,
};

constexpr int kPartCount = 11;

std::string_view partName(PartId id);

// Surface description for shading; colours are linear RGB.
struct Material {
    Vec3 colour;
    double metallic = 1.0;
    double roughness = 0.3;
};

struct Part {
    PartId id;
    const Shape* shape;
    Material material;
    Pose home;      // place in the assembled coupling
    bool sectioned; // cut by the cutaway; pins and levers stay whole, as in a drawing
};

class Assembly {
public:
    Assembly();
    Assembly(const Assembly&) = delete;
    Assembly& operator=(const Assembly&) = delete;

    const Part& part(PartId id) const { return parts_[static_cast<std::size_t>(id)]; }
    std::span<const Part> parts() const { return parts_; }

private:
    std::vector<std::unique_ptr<Shape>> shapes_;
    std::vector<Part> parts_;
};

} // namespace kov::framegen
