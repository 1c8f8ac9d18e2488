/*
 * Pinhole camera. The constructor places the eye on a sphere round the target, using azimuth,
 * elevation and distance, and builds a right/up/forward frame. ray and project map between pixel
 * coordinates and that frame in opposite directions.
 */
#include "camera.h"

#include <cmath>

namespace kov::framegen {

Camera::Camera(const CameraRig& rig, int width, int height)
    : width_(width), height_(height), focal_(height * 0.5 / std::tan(radians(kVerticalFovDeg) * 0.5))
{
    const double az = radians(rig.azimuthDeg);
    const double el = radians(rig.elevationDeg);
    // Unit vector from target to eye: azimuth 0 and elevation 0 put the eye on +x of the target.
    const Vec3 toEye{std::cos(el) * std::cos(az), std::cos(el) * std::sin(az), std::sin(el)};
    eye_ = rig.target + toEye * rig.distance;
    forward_ = -toEye;
    right_ = normalize(cross(forward_, {0.0, 0.0, 1.0}));
    up_ = cross(right_, forward_);
}

Ray Camera::ray(double x, double y) const
{
    const double u = (x - width_ * 0.5) / focal_;
    const double v = (height_ * 0.5 - y) / focal_;
    return {eye_, normalize(forward_ + right_ * u + up_ * v)};
}

std::optional<Vec2> Camera::project(Vec3 world) const
{
    const Vec3 d = world - eye_;
    const double depth = dot(d, forward_);
    // Points at or behind the eye plane get no picture point, and the small bound keeps the
    // division from using a near-zero depth.
    if (depth <= 1e-9)
        return std::nullopt;
    return Vec2{width_ * 0.5 + dot(d, right_) / depth * focal_, height_ * 0.5 - dot(d, up_) / depth * focal_};
}

} // namespace kov::framegen
