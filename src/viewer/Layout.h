#pragma once
// The layout of the window KOV: everything the runtime needs to build it.
// Sizes are in pixels (the layout's twips at 15 twips a pixel).

#include <array>
#include <string_view>

namespace kov {

inline constexpr int FrameCount = 18;

// A hidden picture holder and the embedded frame file it carries (file N is "NN.jpg").
struct HolderLayout {
    std::string_view name;
    int frameFile;
};

struct SurfaceLayout {
    int left = 0;
    int top = 0;
    int outerWidth = 516;
    int outerHeight = 768;
    int edge = 2; // sunken 3D edge on every side
    // User scale of the inner area: units across and down.
    float scaleWidth = 14.882798f;
    float scaleHeight = 29.84375f;

    constexpr int InnerWidth() const { return outerWidth - 2 * edge; }
    constexpr int InnerHeight() const { return outerHeight - 2 * edge; }

    // A pointer over client pixel (x, y) is over inner pixel (x - edge - left, y - edge - top);
    // the result is that pixel's position in the user scale, as single precision.
    constexpr float UserX(int clientX) const
    {
        return static_cast<float>((clientX - left - edge) * double{scaleWidth} / InnerWidth());
    }
    constexpr float UserY(int clientY) const
    {
        return static_cast<float>((clientY - top - edge) * double{scaleHeight} / InnerHeight());
    }
};

struct WindowLayout {
    std::string_view caption;
    int clientWidth;
    int clientHeight;
    SurfaceLayout picture1;
    std::array<HolderLayout, FrameCount> holders;
};

inline constexpr WindowLayout KovLayout{
    "KOV Assembly and Details             Use: SpaceBar + - / * mouse , .        ESC to Quit",
    516,
    386,
    SurfaceLayout{},
    {{{"Image1", 1}, {"Image2", 2}, {"Image3", 3}, {"Image4", 4}, {"Image5", 5},
      {"Image6", 6}, {"Image7", 7}, {"Image8", 8}, {"Image9", 9}, {"Image10", 10},
      {"Image11", 11}, {"Image12", 12}, {"Image13", 13}, {"Image14", 14}, {"Image15", 15},
      {"Image16", 16}, {"Image17", 17}, {"Image18", 18}}},
};

static_assert(KovLayout.caption.size() == 87);
static_assert(KovLayout.picture1.UserY(2 + 383) == 14.9609375f);
static_assert(KovLayout.picture1.InnerWidth() == 512 && KovLayout.picture1.InnerHeight() == 764);

} // namespace kov
