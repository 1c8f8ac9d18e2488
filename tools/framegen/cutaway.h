#pragma once
// The wedge taken out of the sectioned parts to show the inside.

#include <cmath>

#include "math.h"

namespace kov::framegen {

class CutawayWedge {
public:
    // The wedge holds the bearings within openingDeg/2 of centreDeg about the z axis.
    CutawayWedge(double centreDeg, double openingDeg)
    {
        const double first = radians(centreDeg - openingDeg * 0.5);
        const double last = radians(centreDeg + openingDeg * 0.5);
        firstInward_ = {-std::sin(first), std::cos(first), 0.0};
        lastInward_ = {std::sin(last), -std::cos(last), 0.0};
    }

    // Positive inside the wedge (how far inside), negative outside. A solid
    // minus the wedge has distance max(solid, depth).
    double depth(Vec3 p) const { return std::min(dot(p, firstInward_), dot(p, lastInward_)); }

private:
    Vec3 firstInward_;
    Vec3 lastInward_;
};

} // namespace kov::framegen
