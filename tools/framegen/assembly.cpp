/*
 * Builds the coupling's table of parts. The constructor makes each distinct shape once and keeps
 * it alive in shapes_. It then fills parts_ with one Part per PartId, in enum order, so that
 * part(id) can index parts_ by the id's value. The three latches share one Latch shape and differ
 * only in their home pose. The two pivot members share a class but each gets its own Side.
 * partName maps an id to a display name by the same enum order.
 */
#include "assembly.h"

#include "layout.h"

namespace kov::framegen {

namespace {

// Finishes as a CAD program shows them.
constexpr Material kSatinAluminium{{0.66, 0.67, 0.70}, 1.0, 0.30};
// Each finish is a linear RGB colour, then metallic, then roughness; the anodised finishes use a
// metallic value below 1.
constexpr Material kRedAnodised{{0.62, 0.07, 0.05}, 0.55, 0.28};
constexpr Material kPolishedSteel{{0.80, 0.80, 0.82}, 1.0, 0.14};
constexpr Material kBrass{{0.88, 0.64, 0.28}, 1.0, 0.24};
constexpr Material kBlueAnodised{{0.10, 0.26, 0.66}, 0.55, 0.28};
constexpr Material kDarkAnodised{{0.11, 0.115, 0.13}, 0.7, 0.32};
constexpr Material kToolSteel{{0.58, 0.59, 0.61}, 1.0, 0.20};
constexpr Material kCopper{{0.90, 0.46, 0.30}, 1.0, 0.24};

constexpr Vec3 kUp{0.0, 0.0, 1.0};

} // namespace

std::string_view partName(PartId id)
{
    // One name per PartId in enum order, because the id's value is the index.
    constexpr std::array<std::string_view, kPartCount> names{
        "outer body",     "latch A",       "latch B",        "latch C",        "cross pin", "threaded ring",
        "slotted sleeve", "inner housing", "pivot member A", "pivot member B", "link"};
    return names[static_cast<std::size_t>(id)];
}

Assembly::Assembly()
{
    // add keeps ownership in shapes_ and returns a raw pointer for the Part entries. The pointer
    // stays valid as shapes_ grows, because only the unique_ptr moves and the Shape it points to
    // does not.
    const auto add = [this](std::unique_ptr<Shape> shape) {
        shapes_.push_back(std::move(shape));
        return shapes_.back().get();
    };
    const Shape* body = add(std::make_unique<OuterBody>());
    const Shape* latch = add(std::make_unique<Latch>());
    const Shape* pin = add(std::make_unique<CrossPin>());
    const Shape* ring = add(std::make_unique<ThreadedRing>());
    const Shape* sleeve = add(std::make_unique<SlottedSleeve>());
    const Shape* housing = add(std::make_unique<InnerHousing>());
    const Shape* leftPivot = add(std::make_unique<PivotMember>(PivotMember::Side::Left));
    const Shape* rightPivot = add(std::make_unique<PivotMember>(PivotMember::Side::Right));
    const Shape* link = add(std::make_unique<Link>());

    // Latch i's home pose turns the shared latch shape about z by kLatchAnglesDeg[i], for example
    // 276 degrees for latch A.
    const auto latchHome = [](std::size_t i) { return Pose::rotateAbout(kUp, radians(layout::kLatchAnglesDeg[i])); };
    // Entries must follow PartId order, because part() indexes parts_ by the id's value. The last
    // field marks the parts that the cutaway cuts.
    parts_ = {
        {PartId::OuterBody, body, kSatinAluminium, Pose::identity(), true},
        {PartId::LatchA, latch, kRedAnodised, latchHome(0), false},
        {PartId::LatchB, latch, kRedAnodised, latchHome(1), false},
        {PartId::LatchC, latch, kRedAnodised, latchHome(2), false},
        {PartId::CrossPin, pin, kPolishedSteel, Pose::identity(), false},
        {PartId::ThreadedRing, ring, kBrass, Pose::identity(), true},
        {PartId::SlottedSleeve, sleeve, kBlueAnodised, Pose::identity(), true},
        {PartId::InnerHousing, housing, kDarkAnodised, Pose::identity(), true},
        {PartId::PivotA, leftPivot, kToolSteel, Pose::identity(), false},
        {PartId::PivotB, rightPivot, kToolSteel, Pose::identity(), false},
        {PartId::Link, link, kCopper, Pose::identity(), false},
    };
}

} // namespace kov::framegen
