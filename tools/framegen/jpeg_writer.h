#pragma once
// Baseline JFIF encoding of a picture through libjpeg, in the one format the
// viewer is built for: JFIF 1.01, 100 x 100 dpi, 4:2:0, standard Huffman tables.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "image.h"

namespace kov::framegen {

class JpegWriter {
public:
    explicit JpegWriter(int quality);

    // Throws std::runtime_error if libjpeg reports an error.
    std::vector<std::uint8_t> encode(const Image& image) const;

private:
    int quality_;
};

struct BudgetedJpeg {
    std::vector<std::uint8_t> bytes;
    int quality;
};

// Encodes at the highest quality in [lowest, highest] whose file fits within
// budget bytes; if none fits, at the lowest.
BudgetedJpeg encodeWithinBudget(const Image& image, std::size_t budget, int lowest, int highest);

// Writes bytes to path, replacing it; throws std::runtime_error on failure.
void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

} // namespace kov::framegen
