#pragma once
// Pinhole camera looking at a target from a bearing and elevation.

#include <optional>

#include "math.h"
#include "storyboard.h"

namespace kov::framegen {

struct Ray {
    Vec3 origin;
    Vec3 dir;
};

class Camera {
public:
    static constexpr double kVerticalFovDeg = 30.0;

    Camera(const CameraRig& rig, int width, int height);

    // Ray through the picture point (x, y) in pixels; (0, 0) is the top-left
    // corner of the top-left pixel.
    Ray ray(double x, double y) const;
    // Picture point of a world point, or nothing if it is behind the camera.
    std::optional<Vec2> project(Vec3 world) const;

    Vec3 eye() const { return eye_; }
    Vec3 forward() const { return forward_; }
    Vec3 right() const { return right_; }
    Vec3 up() const { return up_; }
    // Angle one pixel spans near the picture's centre, in radians.
    double pixelAngle() const { return 1.0 / focal_; }

private:
    Vec3 eye_;
    Vec3 forward_;
    Vec3 right_;
    Vec3 up_;
    double width_;
    double height_;
    double focal_; // pixels per unit at unit depth
};

} // namespace kov::framegen
