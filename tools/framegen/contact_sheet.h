#pragma once
// Overview picture of all slots: thumbnails in a grid, each with its slot number.

#include <vector>

#include "image.h"

namespace kov::framegen {

class ContactSheet {
public:
    static constexpr int kColumns = 6;
    static constexpr int kThumbWidth = 160;
    static constexpr int kThumbHeight = 120;
    static constexpr int kGap = 4;
    static constexpr int kLabelScale = 2;

    // Pictures in slot order; rows fill left to right.
    static Image compose(const std::vector<Image>& frames);

    // Top-left corner of slot's thumbnail in the sheet.
    static int thumbX(int slot) { return kGap + (slot % kColumns) * (kThumbWidth + kGap); }
    static int thumbY(int slot) { return kGap + (slot / kColumns) * (kThumbHeight + kGap); }
};

} // namespace kov::framegen
