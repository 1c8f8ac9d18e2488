#pragma once
// Lossless PNG output of a picture, through libpng.

#include <filesystem>

#include "image.h"

namespace kov::framegen {

// Throws std::runtime_error if the file cannot be written.
void writePng(const std::filesystem::path& path, const Image& image);

} // namespace kov::framegen
