#pragma once
// The application icon: the whole coupling as in the first slot (cutaway),
// framed to fill a square and rendered with coverage on a transparent ground.

#include <array>
#include <filesystem>

#include "assembly.h"
#include "image.h"
#include "storyboard.h"

namespace kov::framegen {

// Sizes written into the icon theme, in pixels.
inline constexpr std::array kIconSizes{16, 32, 48, 64, 128, 256};
// The further sizes that Windows draws at 125 % to 250 % (title bar, taskbar, Explorer), which
// the Windows program's icon carries beside the theme's 16, 32, 48, 64 and 256.
inline constexpr std::array kWindowsOnlyIconSizes{20, 24, 40};

// Sizes of the site's icons, as a web app manifest asks for them.
inline constexpr std::array kWebIconSizes{192, 512};

// Share of the square's side taken by the longer side of the silhouette.
inline constexpr double kIconFill = 0.94;

// The first slot, its camera moved so that the silhouette sits centred in a
// square picture and spans kIconFill of it. The same for every size.
Slot iconSlot(const Assembly& assembly);

// Renders the icon at size x size pixels, each pixel supersampled.
RgbaImage renderIcon(const Assembly& assembly, int size, int threads = 1);

// ROOT/<size>x<size>/apps/org.kov.KOV.png
std::filesystem::path iconPath(const std::filesystem::path& root, int size);

} // namespace kov::framegen
