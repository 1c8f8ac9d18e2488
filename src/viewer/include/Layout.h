/*
 * Builds the window's whole layout as a compile-time constant: the caption, a size of 516 by 386,
 * a default surface and eighteen image holders named Image1 to Image18 with frame files 1 to 18.
 * The asserts pin derived values, so a layout change that alters them fails to compile.
 */
#pragma once
// The layout of the window KOV: everything the runtime needs to build it.

#include "WindowLayout.h"

namespace kov {

inline constexpr WindowLayout KovLayout{
    "KOV Assembly and Details             Use: SpaceBar + - / * mouse , .        ESC to Quit",
    516,
    386,
    SurfaceLayout{},
    {{{"Image1", 1},
      {"Image2", 2},
      {"Image3", 3},
      {"Image4", 4},
      {"Image5", 5},
      {"Image6", 6},
      {"Image7", 7},
      {"Image8", 8},
      {"Image9", 9},
      {"Image10", 10},
      {"Image11", 11},
      {"Image12", 12},
      {"Image13", 13},
      {"Image14", 14},
      {"Image15", 15},
      {"Image16", 16},
      {"Image17", 17},
      {"Image18", 18}}},
};

static_assert(KovLayout.caption.size() == 87);
static_assert(KovLayout.holders.back().frameFile == FrameCount, "a holder for every frame file");
static_assert(KovLayout.picture1.UserY(2 + 383) == 14.9609375f);
static_assert(KovLayout.picture1.InnerWidth() == 512 && KovLayout.picture1.InnerHeight() == 764);

} // namespace kov
