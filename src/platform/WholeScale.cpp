/*
 * Picks a whole-number scale from the dots per inch, rounded to the nearest multiple of
 * BaseDotsPerInch and clamped to 1..MaximumScale. The scale is then lowered while the scaled
 * client overflows a known work area.
 */
#include "WholeScale.h"

#include <algorithm>
#include <cmath>

namespace kov {

int WholeScale(double dotsPerInch, ImageSize client, ImageSize workArea)
{
    // Written as a negation so that NaN gives 1 too, along with zero and negatives.
    if (!(dotsPerInch > 0.0)) {
        return 1;
    }
    // Capping at 1e6 keeps the quotient within int range before the cast; +0.5 with floor rounds
    // halves up.
    const double nearest = std::floor(std::min(dotsPerInch, 1e6) / BaseDotsPerInch + 0.5);
    int scale = std::clamp(static_cast<int>(nearest), 1, MaximumScale);
    const bool knownArea = workArea.width > 0 && workArea.height > 0;
    // Stops at 1 even when the client still does not fit.
    while (knownArea && scale > 1 &&
           (client.width * scale > workArea.width || client.height * scale > workArea.height)) {
        --scale;
    }
    return scale;
}

} // namespace kov
