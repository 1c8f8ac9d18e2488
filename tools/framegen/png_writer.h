#pragma once
// Lossless PNG output of a picture, through libpng. No time stamp or other
// chunks that would make two writes of the same picture differ.

#include <filesystem>

#include "image.h"

namespace kov::framegen {

// Throws std::runtime_error if the file cannot be written.
void writePng(const std::filesystem::path& path, const Image& image);
void writePng(const std::filesystem::path& path, const RgbaImage& image);

} // namespace kov::framegen
