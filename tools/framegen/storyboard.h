#pragma once
// What each of the 18 slots shows: which parts, where, the cutaway and the camera, and the
// sentence that says it in words.

#include <string>
#include <string_view>
#include <vector>

#include "assembly.h"
#include "math.h"
#include "pose.h"

namespace kov::framegen {

constexpr int kSlotCount = 18;

// The removed wedge of the cutaway: all points whose bearing about the axis
// lies within half the opening of the centre bearing.
constexpr double kCutawayCentreDeg = 336.0;
constexpr double kCutawayOpeningDeg = 90.0;

struct CameraRig {
    double azimuthDeg;   // bearing of the camera about the axis, from +x towards +y
    double elevationDeg; // above the horizontal
    Vec3 target;         // point looked at
    double distance;     // from target to eye
};

struct Placement {
    PartId id;
    Pose pose; // where the part sits in this slot
};

struct Slot {
    std::vector<Placement> parts;
    bool cutaway = false;
    CameraRig camera{};

    bool shows(PartId id) const;
    // True when the part is in the slot at its assembled place.
    bool atHome(const Assembly& assembly, PartId id) const;
};

// Slot 0..17 of the sequence; throws std::out_of_range for any other index.
Slot storyboardSlot(const Assembly& assembly, int index);

// The sentence that says what slot 0..17 shows, under 100 characters; throws std::out_of_range
// for any other index.
std::string_view slotDescription(int index);

// The file written beside the pictures, descriptions.txt: the slots' sentences in slot order, one
// a line. The program builds it in and tells screen readers the frame on show with it.
std::string descriptionsText();

} // namespace kov::framegen
