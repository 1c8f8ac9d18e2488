#pragma once
// Dimensions of the coupling, shared by the parts that fit together.
// Units: the outer body has radius 1; z is the coupling's axis, pointing up.

#include <array>

namespace kov::framegen::layout {

// Outer body: a cup with a flange, a bore for the sleeve and a wider bore
// at the top that takes the threaded ring.
constexpr double kBodyOuterR = 1.00;
constexpr double kBodyBoreR = 0.745;
constexpr double kBodyUpperBoreR = 0.848;
constexpr double kBodyBottom = -0.80;
constexpr double kBodyTop = 0.80;
constexpr double kBodyFloorTop = -0.68;
constexpr double kBodyStepZ = 0.42;
constexpr double kFlangeR = 1.12;
constexpr double kFlangeTop = -0.64;

// Latches sit in pockets on the outside and hook over the ring's collar.
constexpr std::array<double, 3> kLatchAnglesDeg{276.0, 36.0, 156.0};
// The body cuts one pocket folded round the axis, so the latches must stand
// at equal spacing.
constexpr bool latchesEvenlySpaced()
{
    const auto turn = [](double from, double to) { return to - from < 0.0 ? to - from + 360.0 : to - from; };
    const double step = 360.0 / kLatchAnglesDeg.size();
    return turn(kLatchAnglesDeg[0], kLatchAnglesDeg[1]) == step && turn(kLatchAnglesDeg[1], kLatchAnglesDeg[2]) == step;
}
static_assert(latchesEvenlySpaced());
constexpr double kLatchInnerX = 0.915;
constexpr double kLatchOuterX = 1.03;
constexpr double kLatchHalfWidth = 0.085;
constexpr double kLatchBottom = -0.56;
constexpr double kLatchTop = 1.03;
constexpr double kLatchPivotX = 0.965;
constexpr double kLatchPivotZ = -0.50;
constexpr double kPocketInnerX = 0.90;
constexpr double kPocketHalfWidth = 0.10;
constexpr double kPocketBottom = -0.60;

// Cross pin along x through body, sleeve and housing; its head is on +x.
constexpr double kPinZ = 0.33;
constexpr double kPinR = 0.08;
constexpr double kPinHoleR = 0.088;
constexpr double kPinEndX = -1.04;
constexpr double kPinHeadR = 0.125;
constexpr double kSpotFaceX = 0.975;

// Threaded ring: external thread into the body's upper bore, collar on top.
constexpr double kThreadBottom = 0.44;
constexpr double kThreadTop = 0.80;
constexpr double kThreadRootR = 0.80;
constexpr double kThreadCrestR = 0.842;
constexpr double kThreadPitch = 0.06;
constexpr double kRingInnerR = 0.585;
constexpr double kCollarBottom = 0.802;
constexpr double kCollarTop = 0.95;
constexpr double kCollarOuterR = 0.90;
constexpr double kCollarInnerR = 0.42;

// Slotted sleeve between body and housing.
constexpr double kSleeveInnerR = 0.575;
constexpr double kSleeveOuterR = 0.738;
constexpr double kSleeveBottom = -0.678;
constexpr double kSleeveTop = 0.438;
constexpr int kSleeveSlots = 6;
constexpr double kSlotOffsetDeg = 30.0; // keeps the slots clear of the pin
constexpr double kSlotHalfWidth = 0.045;
constexpr double kSlotBottom = -0.45;
constexpr double kSlotTop = 0.25;

// Inner housing with a recess open towards -y that holds the pivot members.
constexpr double kHousingR = 0.56;
constexpr double kHousingBottom = -0.678;
constexpr double kHousingTop = 0.78;
constexpr double kRecessHalfX = 0.40;
constexpr double kRecessBackY = 0.16;
constexpr double kRecessFloor = -0.46;
constexpr double kRecessRoof = 0.18;

// Pivot members turn on stubs held in the recess's back wall; the link joins their ends.
constexpr double kPivotX = 0.28;
constexpr double kPivotZ = 0.05;
constexpr double kPivotHoleR = 0.05;
constexpr double kStubR = 0.046;
constexpr double kStubBackY = 0.32;
constexpr double kLeverHalfY = 0.06;
constexpr double kLinkEndX = 0.14;
constexpr double kLinkEndZ = -0.33;

} // namespace kov::framegen::layout
