/*
 * Renders one slot into a picture by ray marching its scene from the slot's camera. render takes
 * one centre sample per pixel, marks pixels whose 3x3 neighbourhood shows another part, another
 * face kind or a shade gap above kEdgeContrast, and re-samples only those on an edgeGrid x
 * edgeGrid grid before converting to sRGB. renderCoverage instead samples every pixel on a grid,
 * leaves ground rays out and takes alpha from the share that hit. SlotRender bundles scene, camera
 * and studio for one slot and turns a picture point into a tone-mapped, possibly hatched Sample,
 * while forEachRow spreads the rows over threads.
 */
#include "renderer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "camera.h"
#include "scene.h"
#include "section.h"

namespace kov::framegen {

namespace {

// Neighbouring centre shades 0.50 and 0.54 differ by 0.04, above this, so both pixels get the
// dense grid.
constexpr double kEdgeContrast = 0.035; // in tone-mapped linear units

struct Sample {
    Vec3 colour;        // tone-mapped, linear
    double shade = 0.0; // luminance without the hatch, for finding edges
    // Part 3 gives 6 on its surface and 7 on its cut face, so the border between a part's surface
    // and its own cut face still counts as an edge.
    int what = -1;      // -1 for the ground; else part index * 2, + 1 on cut faces
};

// Filmic curve: keeps highlights from clipping hard; maps 0 to exactly 0.
double toneMap(double x)
{
    // x = 1 gives 2.54 / 3.16, about 0.80; for large x the ratio tends to 2.51 / 2.43, which the
    // clamp holds at 1.
    return std::clamp(x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

double luminance(Vec3 c)
{
    // Rec. 709 weights applied to linear components.
    return 0.2126 * c.x + 0.7152 * c.y + 0.0722 * c.z;
}

// Runs body(row) for every row, rows dealt out in turn to the threads.
void forEachRow(int rows, int threads, const std::function<void(int)>& body)
{
    // One thread or fewer runs inline, in row order.
    if (threads <= 1) {
        for (int y = 0; y < rows; ++y)
            body(y);
        return;
    }
    // jthreads join when the vector goes out of scope, so the call returns only after every row is
    // done.
    std::vector<std::jthread> workers;
    workers.reserve(static_cast<std::size_t>(threads));
    for (int k = 0; k < threads; ++k) {
        // Worker k takes rows k, k + threads, and so on; 3 threads on 7 rows give {0, 3, 6}, {1,
        // 4} and {2, 5}, so each row runs once and body may write only its own row.
        workers.emplace_back([&, k] {
            for (int y = k; y < rows; y += threads)
                body(y);
        });
    }
}

class SlotRender {
public:
    SlotRender(const Assembly& assembly, const Slot& slot, const Studio& studio, const RenderSettings& settings)
        : assembly_(assembly),
          scene_(assembly, slot),
          camera_(slot.camera, settings.width, settings.height),
          studio_(studio)
    {
    }

    // Sample through picture point (x, y) for a pixel share of the given width.
    Sample sample(double x, double y, double width) const
    {
        const Ray ray = camera_.ray(x, y);
        const auto hit = scene_.trace(ray.origin, ray.dir);
        if (!hit)
            return {};
        const Part& part = assembly_.part(hit->part);
        // Cut faces swap the part's material for the lightened matte section material.
        const Material material = hit->cutFace ? sectionMaterial(part.material) : part.material;
        const Vec3 lit = studio_.shade(scene_, *hit, material, ray.dir);
        const Vec3 mapped{toneMap(lit.x), toneMap(lit.y), toneMap(lit.z)};
        double hatch = 1.0;
        if (hit->cutFace) {
            // Cut planes are seen at an angle; widen the footprint to match.
            const double slant = std::max(std::abs(dot(scene_.normal(*hit), ray.dir)), 0.25);
            // Distance times pixel angle times the share of a pixel this sample covers: t 10,
            // pixel angle 0.002, width 0.25 and slant 0.5 give 0.01.
            const double footprint = hit->t * camera_.pixelAngle() * width / slant;
            // The parity of the part id picks the hatch direction, so consecutive ids hatch
            // opposite ways.
            hatch = sectionHatch(hit->position, static_cast<int>(hit->part) % 2 == 1, footprint);
        }
        return {mapped * hatch, luminance(mapped), static_cast<int>(hit->part) * 2 + (hit->cutFace ? 1 : 0)};
    }

private:
    const Assembly& assembly_;
    Scene scene_;
    Camera camera_;
    const Studio& studio_;
};

} // namespace

// Single-threaded and unshaded: one centre ray per pixel, cells pushed row by row to match
// PartMap::at.
PartMap tracePartMap(const Assembly& assembly, const Slot& slot, int width, int height)
{
    const Scene scene(assembly, slot);
    const Camera camera(slot.camera, width, height);
    PartMap map{width, height, {}};
    map.cells.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Ray ray = camera.ray(x + 0.5, y + 0.5);
            const auto hit = scene.trace(ray.origin, ray.dir);
            map.cells.push_back(hit ? std::optional{hit->part} : std::nullopt);
        }
    }
    return map;
}

Renderer::Renderer(const Assembly& assembly, RenderSettings settings) : assembly_(assembly), settings_(settings)
{
    if (settings.width <= 0 || settings.height <= 0)
        throw std::invalid_argument("picture size must be positive");
    if (settings.edgeGrid < 1)
        throw std::invalid_argument("edge grid must be at least 1");
}

Image Renderer::render(const Slot& slot) const
{
    const int w = settings_.width;
    const int h = settings_.height;
    const SlotRender view(assembly_, slot, studio_, settings_);
    const auto index = [w](int x, int y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
    };

    // The first pass stores every centre sample so the edge test can read neighbours from rows
    // that other threads filled; the two forEachRow calls are separate so this pass has joined
    // before any edge test reads.
    std::vector<Sample> centre(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    forEachRow(h, settings_.threads, [&](int y) {
        for (int x = 0; x < w; ++x)
            centre[index(x, y)] = view.sample(x + 0.5, y + 0.5, 1.0);
    });

    // A pixel whose neighbours show another part or a clearly different shade
    // straddles an edge or fine detail and gets the dense grid.
    const auto isEdge = [&](int x, int y) {
        const Sample& s = centre[index(x, y)];
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx;
                const int ny = y + dy;
                // Neighbours outside the picture are skipped, so border pixels compare with fewer
                // samples; the pixel also meets itself, which never differs.
                if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                    continue;
                const Sample& n = centre[index(nx, ny)];
                if (n.what != s.what || std::abs(n.shade - s.shade) > kEdgeContrast)
                    return true;
            }
        }
        return false;
    };

    Image image(w, h);
    const int grid = settings_.edgeGrid;
    forEachRow(h, settings_.threads, [&](int y) {
        for (int x = 0; x < w; ++x) {
            Vec3 c = centre[index(x, y)].colour;
            // Edge pixels drop the centre sample and average grid * grid fresh ones; grid 4
            // samples at offsets 0.125, 0.375, 0.625 and 0.875 on each axis.
            if (grid > 1 && isEdge(x, y)) {
                c = {};
                for (int j = 0; j < grid; ++j) {
                    for (int i = 0; i < grid; ++i) {
                        // Width 1 / grid shrinks the hatch footprint to the sub-sample's share of
                        // the pixel.
                        c += view.sample(x + (i + 0.5) / grid, y + (j + 0.5) / grid, 1.0 / grid).colour;
                    }
                }
                c = c / static_cast<double>(grid * grid);
            }
            image.set(x, y, {linearToSrgb(c.x), linearToSrgb(c.y), linearToSrgb(c.z)});
        }
    });
    return image;
}

RgbaImage Renderer::renderCoverage(const Slot& slot, int grid) const
{
    if (grid < 1)
        throw std::invalid_argument("coverage grid must be at least 1");
    const SlotRender view(assembly_, slot, studio_, settings_);
    RgbaImage image(settings_.width, settings_.height);
    forEachRow(settings_.height, settings_.threads, [&](int y) {
        for (int x = 0; x < settings_.width; ++x) {
            Vec3 sum;
            int hits = 0;
            for (int j = 0; j < grid; ++j) {
                for (int i = 0; i < grid; ++i) {
                    const Sample s = view.sample(x + (i + 0.5) / grid, y + (j + 0.5) / grid, 1.0 / grid);
                    // Ground rays add neither colour nor count, so the colour is the mean over
                    // hits only.
                    if (s.what < 0)
                        continue;
                    sum += s.colour;
                    ++hits;
                }
            }
            // Pixels no ray hit keep whatever the RgbaImage constructor put there.
            if (hits == 0)
                continue;
            const Vec3 c = sum / static_cast<double>(hits);
            // Grid 4 with 8 hits gives 255 * 8 / 16 = 127.5, rounded to 128.
            const auto alpha = static_cast<std::uint8_t>(std::lround(255.0 * hits / (grid * grid)));
            image.set(x, y, {linearToSrgb(c.x), linearToSrgb(c.y), linearToSrgb(c.z), alpha});
        }
    });
    return image;
}

} // namespace kov::framegen
