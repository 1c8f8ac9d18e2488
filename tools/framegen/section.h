#pragma once
// Look of the faces made by the cutaway: a matte cap in a light tint of the
// part's colour, hatched at 45 degrees like a section on a drawing.

#include "assembly.h"
#include "math.h"

namespace kov::framegen {

Material sectionMaterial(const Material& part);

// Brightness factor of the hatch at a point of a cut face, averaged over a
// footprint (in world units along the face) so the lines never alias.
// mirrored turns the hatch the other way, for neighbouring parts.
double sectionHatch(Vec3 position, bool mirrored, double footprint);

} // namespace kov::framegen
