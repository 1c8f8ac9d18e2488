// captionmasks: draws the window's caption in a font file into coverage masks, one for each
// output scale from 1 to 4, as the title bar shows it: at the bar's height, the caption's font
// size times the scale, cut with an ellipsis where it is wider than the room the bar leaves it
// (at the same place at every scale).
// The program embeds the file and needs no font library at run time.
//
//   captionmasks FONT OUTPUT
//
// OUTPUT: the caption's length and bytes, then for each scale its number, the mask's width and
// height and its bytes (one a pixel, rows packed); every number a 32-bit word in the machine's
// byte order, every part padded to four bytes.

#include "Layout.h"
#include "TitleBarLook.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kov::wayland::CaptionPixelSize;
using kov::wayland::TitleBarHeight;

constexpr char32_t Ellipsis = U'\u2026';
constexpr int LargestScale = 4;

struct Library {
    FT_Library library = nullptr;
    Library()
    {
        if (FT_Init_FreeType(&library) != 0) {
            throw std::runtime_error("FreeType does not start");
        }
    }
    ~Library() { FT_Done_FreeType(library); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

struct Face {
    FT_Face face = nullptr;
    Face(FT_Library library, const char* path)
    {
        if (FT_New_Face(library, path, 0, &face) != 0) {
            throw std::runtime_error(std::string("cannot read the font ") + path);
        }
    }
    ~Face() { FT_Done_Face(face); }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
};

struct Mask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
};

// The hinted advance of a character, in whole pixels.
int Advance(FT_Face face, char32_t character)
{
    if (FT_Load_Char(face, character, FT_LOAD_DEFAULT) != 0) {
        throw std::runtime_error("the font lacks a character of the caption");
    }
    return static_cast<int>((face->glyph->advance.x + 32) >> 6);
}

int Width(FT_Face face, const std::u32string& text)
{
    int width = 0;
    for (const char32_t c : text) {
        width += Advance(face, c);
    }
    return width;
}

void SetScale(FT_Face face, int scale)
{
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(CaptionPixelSize * scale)) != 0) {
        throw std::runtime_error("the font cannot be drawn at the caption's size");
    }
}

// The caption's first `length` characters, with an ellipsis after them (spaces before it
// dropped) where that is not the whole caption.
std::u32string Cut(const std::u32string& caption, std::size_t length)
{
    if (length >= caption.size()) {
        return caption;
    }
    std::u32string cut = caption.substr(0, length);
    while (!cut.empty() && cut.back() == U' ') {
        cut.pop_back();
    }
    cut.push_back(Ellipsis);
    return cut;
}

// How many of the caption's characters fit the room at the scale: all, or as many as fit with
// the ellipsis.
std::size_t FittingLength(FT_Face face, const std::u32string& caption, int scale)
{
    SetScale(face, scale);
    const int room = kov::wayland::CaptionRoom(kov::KovLayout.clientWidth) * scale;
    std::size_t length = caption.size();
    while (length > 0 && Width(face, Cut(caption, length)) > room) {
        --length;
    }
    return length;
}

Mask Draw(FT_Face face, const std::u32string& text, int scale)
{
    SetScale(face, scale);
    Mask mask;
    mask.width = Width(face, text);
    mask.height = TitleBarHeight * scale;
    mask.coverage.assign(static_cast<std::size_t>(mask.width) * mask.height, 0);
    // The line's ascent and descent centred in the bar.
    const long ascent = face->size->metrics.ascender;
    const long descent = -face->size->metrics.descender;
    const int baseline = static_cast<int>((long{mask.height} * 64 - (ascent + descent)) / 2 + ascent + 32) >> 6;
    int pen = 0;
    for (const char32_t c : text) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) {
            throw std::runtime_error("the font cannot draw a character of the caption");
        }
        const FT_GlyphSlotRec* glyph = face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const int y = baseline - glyph->bitmap_top + static_cast<int>(row);
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const int x = pen + glyph->bitmap_left + static_cast<int>(column);
                if (x < 0 || x >= mask.width || y < 0 || y >= mask.height) {
                    continue;
                }
                std::uint8_t& covered = mask.coverage[static_cast<std::size_t>(y) * mask.width + x];
                covered = std::max(covered, bitmap.buffer[row * bitmap.pitch + column]);
            }
        }
        pen += static_cast<int>((glyph->advance.x + 32) >> 6);
    }
    return mask;
}

class Writer {
public:
    explicit Writer(const char* path) : out_(path, std::ios::binary) {}
    void Word(std::uint32_t word) { out_.write(reinterpret_cast<const char*>(&word), sizeof word); }
    void Bytes(const void* bytes, std::size_t size)
    {
        out_.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
        static constexpr char padding[4]{};
        out_.write(padding, static_cast<std::streamsize>((4 - size % 4) % 4));
    }
    bool Good() const { return out_.good(); }

private:
    std::ofstream out_;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: captionmasks FONT OUTPUT\n");
        return 2;
    }
    try {
        const Library library;
        const Face face(library.library, argv[1]);
        // The caption is ASCII: each byte is its character.
        const std::string_view caption = kov::KovLayout.caption;
        const std::u32string whole(caption.begin(), caption.end());
        // Hinting makes the widths differ a little from scale to scale: every scale shows as much
        // as fits at all of them, so that the caption reads the same on every output.
        std::size_t length = whole.size();
        for (int scale = 1; scale <= LargestScale; ++scale) {
            length = std::min(length, FittingLength(face.face, whole, scale));
        }
        const std::u32string text = Cut(whole, length);
        Writer out(argv[2]);
        out.Word(static_cast<std::uint32_t>(caption.size()));
        out.Bytes(caption.data(), caption.size());
        for (int scale = 1; scale <= LargestScale; ++scale) {
            const Mask mask = Draw(face.face, text, scale);
            out.Word(static_cast<std::uint32_t>(scale));
            out.Word(static_cast<std::uint32_t>(mask.width));
            out.Word(static_cast<std::uint32_t>(mask.height));
            out.Bytes(mask.coverage.data(), mask.coverage.size());
        }
        if (!out.Good()) {
            throw std::runtime_error(std::string("cannot write ") + argv[2]);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "captionmasks: %s\n", error.what());
        return 1;
    }
    return 0;
}
