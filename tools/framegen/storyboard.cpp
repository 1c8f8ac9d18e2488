/*
 * Builds the 18-slot disassembly sequence from a fixed script. Each Step lists the parts present,
 * the motions of the parts that leave home, the cutaway flag, and the camera target and distance.
 * storyboardSlot turns one step into placements by composing each part's local motion, its home
 * pose from the Assembly, and its world motion. The camera azimuth is not scripted; it advances by
 * a fixed amount per slot index. The script is rebuilt on every call, so the slots,
 * slotDescription and descriptionsText always agree in content and order.
 */
#include "storyboard.h"

#include <algorithm>
#include <iterator>
#include <array>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <utility>

#include "layout.h"

namespace kov::framegen {

namespace {

// A part's motion away from its place: local moves happen in the part's own
// frame before it is set in place; world moves after.
struct Motion {
    PartId id;
    Pose local;
    Pose world;
};

// One slot: the sentence that says what it shows (the program tells it to screen readers), the
// parts present, how they are moved, the cutaway and where the camera looks.
struct Step {
    std::string_view words;
    std::vector<PartId> present;
    std::vector<Motion> motions;
    bool cutaway;
    Vec3 target;
    double distance;
};

// All eleven parts in one fixed order. The first three slots show every one of them, and every
// later part list is carved from this array with without(), so it keeps this order.
constexpr std::array kWholeParts{PartId::OuterBody, PartId::LatchA,       PartId::LatchB,        PartId::LatchC,
                                 PartId::CrossPin,  PartId::ThreadedRing, PartId::SlottedSleeve, PartId::InnerHousing,
                                 PartId::PivotA,    PartId::PivotB,       PartId::Link};

// Keeps the order of parts and drops every id listed in gone. Ids in gone that are not in parts
// are ignored, and an empty gone returns a plain copy.
std::vector<PartId> without(const std::vector<PartId>& parts, std::initializer_list<PartId> gone)
{
    std::vector<PartId> kept;
    std::ranges::copy_if(parts, std::back_inserter(kept),
                         [&](PartId id) { return std::ranges::find(gone, id) == gone.end(); });
    return kept;
}

// The latch turns outward about its knuckle at the bottom.
Motion swingOut(PartId latch)
{
    // The latch turns 24 degrees about a y axis through its knuckle and is shifted 0.12 along x.
    // Both go into the local pose, so they act before home sets the latch in its pocket, and one
    // Motion serves all three latches.
    const Pose swing = Pose::rotateAbout({0, 1, 0}, radians(24.0), {layout::kLatchPivotX, 0.0, layout::kLatchPivotZ});
    return {latch, then(swing, Pose::translate({0.12, 0.0, 0.0})), Pose::identity()};
}

Motion move(PartId id, Vec3 offset)
{
    // The offset is applied after home, so it is in world axes whatever the part's own
    // orientation.
    return {id, Pose::identity(), Pose::translate(offset)};
}

// Screwing out: the ring turns one revolution per pitch it rises.
Motion unscrew(PartId id, double rise)
{
    // turn = 2π·rise/pitch; a rise of exactly one pitch gives one full revolution about z, and
    // half a pitch gives half a turn.
    const double turn = 2.0 * std::numbers::pi * rise / layout::kThreadPitch;
    return {id, Pose::identity(), then(Pose::rotateAbout({0, 0, 1}, turn), Pose::translate({0, 0, rise}))};
}

std::vector<Step> script()
{
    using enum PartId;
    const std::vector<PartId> whole(kWholeParts.begin(), kWholeParts.end());
    const auto afterLatches = without(whole, {LatchA, LatchB, LatchC});
    // Leaves ThreadedRing, SlottedSleeve, InnerHousing, PivotA, PivotB and Link for the steps
    // after the outer body comes off.
    const auto core = without(whole, {LatchA, LatchB, LatchC, CrossPin, OuterBody});
    const std::vector<PartId> mechanism{InnerHousing, PivotA, PivotB, Link};
    const std::vector<PartId> levers{PivotA, PivotB, Link};
    // Fields run words, present, motions, cutaway, target, distance. Only the first three slots
    // use the cutaway, and they differ only in sentence, so the camera's per-index azimuth is what
    // turns the view between them.
    return {
        {"The whole coupling in a cutaway view, the cross pin and levers inside, latches in their pockets",
         whole,
         {},
         true,
         {0.0, 0.0, 0.05},
         5.6},
        {"The cutaway coupling turned a little, every part still in its place", whole, {}, true, {0.0, 0.0, 0.05}, 5.6},
        {"The cutaway coupling turned a little further, the levers and link seen through the cut",
         whole,
         {},
         true,
         {0.0, 0.0, 0.05},
         5.6},
        {"The first red latch swung out of its pocket in the grey outer body",
         whole,
         {swingOut(LatchA)},
         false,
         {0.0, -0.15, 0.0},
         6.0},
        {"The first latch gone, the second red latch swung out on the other side",
         without(whole, {LatchA}),
         {swingOut(LatchB)},
         false,
         {0.15, 0.15, 0.0},
         6.0},
        {"Two latches gone, the third red latch swung out at the back",
         without(whole, {LatchA, LatchB}),
         {swingOut(LatchC)},
         false,
         {0.0, 0.0, 0.05},
         5.9},
        {"All three latches gone, the cross pin drawn out sideways from the body",
         afterLatches,
         {move(CrossPin, {0.8, 0.0, 0.0})},
         false,
         {0.2, 0.1, 0.0},
         5.8},
        {"The cross pin gone, the outer body drawn down off the brass ring and blue sleeve",
         without(afterLatches, {CrossPin}),
         {move(OuterBody, {0.0, 0.0, -1.0})},
         false,
         {0.0, 0.0, -0.5},
         7.0},
        {"The outer body gone, the brass threaded ring unscrewing from the blue sleeve",
         core,
         {unscrew(ThreadedRing, 0.18)},
         false,
         {0.0, 0.0, 0.08},
         5.2},
        {"The brass ring unscrewed further up, the dark inner housing showing below it",
         core,
         {unscrew(ThreadedRing, 0.55)},
         false,
         {0.0, 0.0, 0.3},
         5.9},
        {"The ring gone, the blue slotted sleeve sliding up off the dark inner housing",
         without(core, {ThreadedRing}),
         {move(SlottedSleeve, {0.0, 0.0, 0.4})},
         false,
         {0.0, 0.0, 0.12},
         4.7},
        {"The blue sleeve drawn higher, the copper link showing in the housing's recess",
         without(core, {ThreadedRing}),
         {move(SlottedSleeve, {0.0, 0.0, 0.85})},
         false,
         {0.0, 0.0, 0.32},
         5.4},
        {"The blue sleeve drawn nearly off the top of the dark inner housing",
         without(core, {ThreadedRing}),
         {move(SlottedSleeve, {0.0, 0.0, 1.35})},
         false,
         {0.0, 0.0, 0.55},
         6.1},
        {"The dark inner housing alone, the pivot members and copper link in its recess",
         mechanism,
         {},
         false,
         {0.0, 0.0, 0.05},
         3.9},
        {"The two pivot members and the copper link out of the housing, still joined",
         levers,
         {},
         false,
         {0.0, 0.08, -0.08},
         1.75},
        {"The copper link slid off the ends of the two pivot members",
         levers,
         {move(Link, {0.0, -0.22, 0.0})},
         false,
         {0.0, 0.0, -0.1},
         1.9},
        {"The link drawn further down, the two pivot members moving apart",
         levers,
         {move(Link, {0.0, -0.36, 0.0}), move(PivotA, {-0.07, 0.0, 0.0}), move(PivotB, {0.07, 0.0, 0.0})},
         false,
         {0.0, -0.08, -0.12},
         2.0},
        {"The two pivot members and the link fully apart, the smallest parts of all",
         levers,
         {move(Link, {0.0, -0.4, -0.07}), move(PivotA, {-0.12, 0.0, 0.0}), move(PivotB, {0.12, 0.0, 0.0})},
         false,
         {0.0, -0.1, -0.2},
         2.1},
    };
}

// Slot 0 looks from bearing -20 degrees, and slot 17 from -20 - 3.6·17 = -81.2.
constexpr double kFirstAzimuthDeg = -20.0;
constexpr double kAzimuthStepDeg = -3.6;
constexpr double kElevationDeg = 27.0;

} // namespace

bool Slot::shows(PartId id) const
{
    return std::ranges::any_of(parts, [id](const Placement& p) { return p.id == id; });
}

bool Slot::atHome(const Assembly& assembly, PartId id) const
{
    // A part that is absent from the slot counts as not at home.
    const auto it = std::ranges::find_if(parts, [id](const Placement& p) { return p.id == id; });
    if (it == parts.end())
        return false;
    const Pose& home = assembly.part(id).home;
    const Pose& here = it->pose;
    // The translation and each rotation row must match home within 1e-9. A placement copied
    // straight from home passes, while every scripted move lies far beyond this tolerance.
    constexpr double kTolerance = 1e-9;
    return length(here.translation - home.translation) < kTolerance &&
           length(here.rotation.row0 - home.rotation.row0) < kTolerance &&
           length(here.rotation.row1 - home.rotation.row1) < kTolerance &&
           length(here.rotation.row2 - home.rotation.row2) < kTolerance;
}

namespace {

Step scriptStep(int index)
{
    std::vector<Step> steps = script();
    // The index is range-checked as an int before the size_t cast, so a negative index throws
    // instead of wrapping to a huge value.
    if (index < 0 || index >= static_cast<int>(steps.size()))
        throw std::out_of_range("slot index");
    return std::move(steps[static_cast<std::size_t>(index)]);
}

} // namespace

Slot storyboardSlot(const Assembly& assembly, int index)
{
    // Held by value because the script vector it came from was temporary inside scriptStep.
    const Step step = scriptStep(index);

    Slot slot;
    slot.cutaway = step.cutaway;
    slot.camera = {kFirstAzimuthDeg + kAzimuthStepDeg * index, kElevationDeg, step.target, step.distance};
    for (const PartId id : step.present) {
        const Pose& home = assembly.part(id).home;
        // Takes the first motion for this id. No step in the script gives one part more than one
        // motion.
        const auto motion = std::ranges::find_if(step.motions, [id](const Motion& m) { return m.id == id; });
        // A part without a motion sits at home. Otherwise its local pose is applied in the part's
        // own frame, home then places it, and the world shift comes last.
        slot.parts.push_back(
            {id, motion == step.motions.end() ? home : then(then(motion->local, home), motion->world)});
    }
    return slot;
}

std::string_view slotDescription(int index)
{
    // words views a string literal, which has static storage, so the view stays valid after the
    // temporary Step is destroyed.
    return scriptStep(index).words;
}

std::string descriptionsText()
{
    std::string text;
    for (const Step& step : script()) {
        // Every sentence, including the last, ends with '\n', so the text has exactly one line per
        // slot.
        text += step.words;
        text += '\n';
    }
    return text;
}

} // namespace kov::framegen
