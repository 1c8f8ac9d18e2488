#pragma once
// Splits a JPEG file into its marker segments, without decoding anything.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace kov::frames {

namespace marker {
constexpr std::uint8_t kSof0 = 0xC0;
constexpr std::uint8_t kSof1 = 0xC1;
constexpr std::uint8_t kSof2 = 0xC2;
constexpr std::uint8_t kDht = 0xC4;
constexpr std::uint8_t kRst0 = 0xD0;
constexpr std::uint8_t kRst7 = 0xD7;
constexpr std::uint8_t kSoi = 0xD8;
constexpr std::uint8_t kEoi = 0xD9;
constexpr std::uint8_t kSos = 0xDA;
constexpr std::uint8_t kDqt = 0xDB;
constexpr std::uint8_t kDri = 0xDD;
constexpr std::uint8_t kApp0 = 0xE0;
constexpr std::uint8_t kApp15 = 0xEF;
constexpr std::uint8_t kCom = 0xFE;
} // namespace marker

class JpegSyntaxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct JpegSegment {
    std::uint8_t code;                     // the byte after 0xFF, e.g. 0xC0 for SOF0
    std::size_t offset;                    // of the 0xFF that opens the marker
    std::span<const std::uint8_t> payload; // after the length field; empty for SOI and EOI
    std::size_t scanBytes = 0;             // entropy-coded data after an SOS segment
    std::size_t restartMarkers = 0;        // RSTn markers within that data

    // Bytes from the marker through the end of the payload.
    std::size_t headerSize() const;
};

class JpegSegments {
public:
    // Throws JpegSyntaxError if the bytes do not form SOI ... EOI.
    explicit JpegSegments(std::span<const std::uint8_t> bytes);

    // SOI through EOI, in file order.
    const std::vector<JpegSegment>& all() const { return segments_; }
    // Bytes that follow EOI.
    std::size_t trailingBytes() const { return trailing_; }

private:
    std::vector<JpegSegment> segments_;
    std::size_t trailing_ = 0;
};

} // namespace kov::frames
