#pragma once
// The shape of a window as the runtime builds it: its caption and client size, the picture
// surface and the hidden picture holders. Sizes are in pixels (the layout's twips at 15 twips
// a pixel). The values of the one window, KovLayout, are the viewer's.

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

} // namespace kov
