/*
 * Tiles pictures into a grid of shrunk thumbnails on a dark background and stamps each with its
 * slot number in a scaled bitmap font. compose sizes the sheet from the frame count and paints the
 * background. It then pastes each thumbnail at thumbX/thumbY and draws its label 3 pixels inside
 * the thumbnail's corner.
 */
#include "contact_sheet.h"

#include <stdexcept>
#include <string>

#include "glyphs.h"

namespace kov::framegen {

namespace {

constexpr Rgb kLabelInk{255, 255, 255};
constexpr Rgb kLabelBackdrop{40, 40, 48};
constexpr Rgb kSheetBackground{24, 24, 28};

// Writes the number at (x, y) on a dark backdrop so it reads on any picture.
void drawNumber(Image& image, int x, int y, int number)
{
    const std::string text = std::to_string(number);
    // Each digit steps the glyph width plus one blank column, all scaled by kLabelScale.
    const int advance = (kGlyphWidth + 1) * ContactSheet::kLabelScale;
    const int pad = ContactSheet::kLabelScale;
    // The text starts pad in from the left. The last advance includes its blank column, so the
    // right margin is that column plus pad.
    const int boxWidth = static_cast<int>(text.size()) * advance + pad;
    const int boxHeight = kGlyphHeight * ContactSheet::kLabelScale + 2 * pad;
    for (int v = 0; v < boxHeight; ++v) {
        for (int u = 0; u < boxWidth; ++u)
            image.set(x + u, y + v, kLabelBackdrop);
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only digits reach here, because the text is to_string of a slot number counted from 0.
        const int digit = text[i] - '0';
        const int left = x + pad + static_cast<int>(i) * advance;
        for (int gy = 0; gy < kGlyphHeight * ContactSheet::kLabelScale; ++gy) {
            for (int gx = 0; gx < kGlyphWidth * ContactSheet::kLabelScale; ++gx) {
                // Dividing by the scale maps each output pixel back to a glyph cell, so each cell
                // becomes a kLabelScale-sided square.
                if (glyphPixel(digit, gx / ContactSheet::kLabelScale, gy / ContactSheet::kLabelScale)) {
                    image.set(left + gx, y + pad + gy, kLabelInk);
                }
            }
        }
    }
}

} // namespace

Image ContactSheet::compose(const std::vector<Image>& frames)
{
    if (frames.empty())
        throw std::invalid_argument("no pictures for the contact sheet");
    // Rows round up: 18 frames in 6 columns give 3 rows, and 19 would give 4.
    const int rows = (static_cast<int>(frames.size()) + kColumns - 1) / kColumns;
    // Each column takes a thumbnail plus the gap after it, with one more gap in front: 4 + 6 * 164
    // = 988 pixels wide.
    Image sheet(kGap + kColumns * (kThumbWidth + kGap), kGap + rows * (kThumbHeight + kGap));
    for (int y = 0; y < sheet.height(); ++y) {
        for (int x = 0; x < sheet.width(); ++x)
            sheet.set(x, y, kSheetBackground);
    }
    for (int slot = 0; slot < static_cast<int>(frames.size()); ++slot) {
        // shrunk throws if a frame is smaller than the thumbnail size.
        const Image thumb = frames[static_cast<std::size_t>(slot)].shrunk(kThumbWidth, kThumbHeight);
        sheet.paste(thumb, thumbX(slot), thumbY(slot));
        drawNumber(sheet, thumbX(slot) + 3, thumbY(slot) + 3, slot);
    }
    return sheet;
}

} // namespace kov::framegen
