/*
 * Shades a surface hit by summing three fixed directional lights and two environment terms. Each
 * light adds Lambert diffuse plus a GGX/Schlick specular term, scaled by a soft shadow that
 * sphere-traces the Scene's distance field. The environment terms are a reflection of a procedural
 * studio surround and a sky-tinted ambient fill, both dimmed by a short occlusion march along the
 * normal. Metallic blends the base colour into F0 and removes diffuse. surround widens and dims
 * its bright bands as roughness grows, so rough surfaces see a blurred environment.
 */
#include "studio.h"

#include <array>
#include <cmath>
#include <numbers>

namespace kov::framegen {

namespace {

struct Light {
    Vec3 toLight; // unit direction towards the light
    Vec3 radiance;
};

Vec3 fromBearing(double bearingDeg, double elevationDeg)
{
    const double b = radians(bearingDeg);
    const double e = radians(elevationDeg);
    // The result has unit length, since cos²e(cos²b + sin²b) + sin²e = 1; shade's dot products
    // with the normal rely on this.
    return {std::cos(e) * std::cos(b), std::cos(e) * std::sin(b), std::sin(e)};
}

// Lights fixed in the world; the camera turns from bearing -20 to about -81 degrees.
std::array<Light, 3> lights()
{
    // Linear radiances, with the first light the strongest.
    return {{{fromBearing(-110.0, 50.0), {3.1, 2.95, 2.8}},
             {fromBearing(20.0, 22.0), {0.75, 0.8, 0.9}},
             {fromBearing(130.0, 30.0), {1.6, 1.6, 1.7}}}};
}

constexpr double kPi = std::numbers::pi;

// GGX microfacet specular term times cos(theta_l), with Schlick Fresnel.
Vec3 specular(Vec3 n, Vec3 v, Vec3 l, Vec3 f0, double roughness)
{
    const Vec3 h = normalize(v + l);
    const double nl = std::max(dot(n, l), 0.0);
    // nv is floored at 1e-4 so that the divide by 4·nv and the geometry term stay finite at
    // grazing views.
    const double nv = std::max(dot(n, v), 1e-4);
    const double nh = std::max(dot(n, h), 0.0);
    const double vh = std::max(dot(v, h), 0.0);
    const double a = roughness * roughness;
    const double a2 = a * a;
    const double denom = nh * nh * (a2 - 1.0) + 1.0;
    const double distribution = a2 / (kPi * denom * denom);
    // Schlick-GGX k for direct light; roughness 0.5 gives a = 0.25, a2 = 0.0625 and k = 0.28125.
    const double k = (roughness + 1.0) * (roughness + 1.0) / 8.0;
    const double geometry = (nv / (nv * (1.0 - k) + k)) * (nl / (nl * (1.0 - k) + k));
    const double fresnelWeight = std::pow(1.0 - vh, 5.0);
    const Vec3 fresnel = f0 + (Vec3{1, 1, 1} - f0) * fresnelWeight;
    // The full term D·G·F/(4·nl·nv) multiplied by nl cancels nl, leaving D·G·F/(4·nv).
    return fresnel * (distribution * geometry / (4.0 * nv));
}

// A soft band of light: 1 inside [lo, hi], fading over width w outside.
double band(double x, double lo, double hi, double w)
{
    return smoothstep(lo - w, lo + w, x) * (1.0 - smoothstep(hi - w, hi + w, x));
}

} // namespace

Vec3 Studio::surround(Vec3 dir, double roughness) const
{
    // At roughness 0, w = 0.03 and spread = 0.06/0.09 ≈ 0.67; at roughness 1, w = 0.63 and spread
    // ≈ 0.087.
    const double w = 0.03 + 0.6 * roughness * roughness;
    // Wider bands get dimmer, keeping the light they reflect about the same.
    const double spread = 0.06 / (0.06 + w);
    Vec3 light{0.02, 0.02, 0.022};
    light += Vec3{1.0, 1.0, 1.05} * smoothstep(0.25 - w, 0.75 + w, dir.z);
    light += Vec3{0.10, 0.10, 0.11} * smoothstep(-0.05 + w, -0.45 - w, dir.z);
    light += Vec3{0.12, 0.12, 0.13} * std::exp(-(dir.z * dir.z) / (0.05 + w));
    const double bearing = std::atan2(dir.y, dir.x) * 180.0 / kPi;
    const double elevation = std::asin(std::clamp(dir.z, -1.0, 1.0)) * 180.0 / kPi;
    const double stripHeight = band(elevation, -45.0, 60.0, 8.0 + 60.0 * w);
    for (const double centre : {-100.0, 10.0}) {
        // std::remainder wraps the bearing difference into [-180, 180], so the strips centred at
        // -100 and 10 degrees stay continuous across the ±180 seam.
        double off = std::remainder(bearing - centre, 360.0);
        light += Vec3{2.4, 2.4, 2.4} * (spread * stripHeight * band(off, -7.0, 7.0, 2.0 + 60.0 * w));
    }
    return light;
}

double Studio::softShadow(const Scene& scene, Vec3 from, Vec3 toLight) const
{
    double lit = 1.0;
    double t = 0.01;
    // Gives up after 48 steps or at a distance of 3. lit keeps the smallest 10·d/t seen along the
    // ray, which darkens near-misses into a penumbra. Each step is clamped to 0.008–0.25 so the
    // march neither stalls near a surface nor jumps over thin parts.
    for (int i = 0; i < 48 && t < 3.0; ++i) {
        const double d = scene.distance(from + toLight * t);
        if (d < 1e-4)
            return 0.0;
        lit = std::min(lit, 10.0 * d / t);
        t += std::clamp(d, 0.008, 0.25);
    }
    return std::clamp(lit, 0.0, 1.0);
}

double Studio::occlusion(const Scene& scene, Vec3 p, Vec3 n) const
{
    double blocked = 0.0;
    double weight = 1.0;
    for (int i = 1; i <= 5; ++i) {
        // Samples at h = 0.042 to 0.162 along the normal. In open space the distance there is
        // about h, so that sample adds nothing; each further sample weighs 0.7 times the one
        // before.
        const double h = 0.012 + 0.03 * i;
        blocked += (h - scene.distance(p + n * h)) * weight;
        weight *= 0.7;
    }
    return std::clamp(1.0 - 2.2 * blocked, 0.0, 1.0);
}

Vec3 Studio::shade(const Scene& scene, const Hit& hit, const Material& material, Vec3 viewDir) const
{
    const Vec3 n = scene.normal(hit);
    const Vec3 v = -viewDir;
    const double nv = std::max(dot(n, v), 1e-4);
    const Vec3 f0 = lerp(Vec3{0.04, 0.04, 0.04}, material.colour, material.metallic);
    const Vec3 diffuse = material.colour * (1.0 - material.metallic);
    // Starting 2e-3 off the surface keeps the shadow march from finding the hit surface itself and
    // returning 0 from its d < 1e-4 test.
    const Vec3 from = hit.position + n * 2e-3;
    const double ao = occlusion(scene, hit.position, n);

    Vec3 colour{};
    for (const Light& light : lights()) {
        const double nl = dot(n, light.toLight);
        // Lights behind the surface add nothing, and skipping them also saves their shadow march.
        if (nl <= 0.0)
            continue;
        const double shadow = softShadow(scene, from, light.toLight);
        const Vec3 lit = diffuse * (nl / kPi) + specular(n, v, light.toLight, f0, material.roughness);
        colour += lit * light.radiance * shadow;
    }

    // Reflection of the surround, and its diffuse glow.
    const Vec3 r = reflect(viewDir, n);
    // The grazing boost fades with roughness, so rough surfaces get no bright reflected rim.
    const double grazing = std::pow(1.0 - nv, 5.0) * (1.0 - material.roughness);
    const Vec3 fresnel = f0 + (Vec3{1, 1, 1} - f0) * grazing;
    colour += surround(r, material.roughness) * fresnel * ao;
    // The ambient tint runs from 0.05 for a normal facing straight down to about 0.45 for a normal
    // facing straight up.
    const Vec3 sky = lerp(Vec3{0.05, 0.05, 0.05}, Vec3{0.45, 0.45, 0.48}, 0.5 + 0.5 * n.z);
    colour += diffuse * sky * ao;
    return colour;
}

} // namespace kov::framegen
