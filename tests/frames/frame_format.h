#pragma once
// Checks that a JPEG file is in the one format the viewer's pictures use:
// JFIF 1.01 at 100 x 100 dpi without thumbnail, baseline 512 x 384 YCbCr
// 4:2:0, two quantisation tables, the four standard Huffman tables, no
// restart interval, and nothing else in the file.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kov::frames {

constexpr int kFrameWidth = 512;
constexpr int kFrameHeight = 384;

enum class FormatFault {
    None,
    Malformed,   // not a complete marker structure
    MissingJfif, // no JFIF APP0 straight after SOI
    JfifVersion,
    Density,
    Thumbnail,
    ForeignAppSegment, // APP1..APP15, or a second APP0
    Comment,
    UnexpectedSegment, // any other marker, or one out of place
    QuantTables,
    NotBaseline, // SOF other than SOF0
    FrameSize,
    FrameHeader, // precision, component count, ids or table choice
    Sampling,
    HuffmanTables,
    ScanHeader,
    RestartInterval,
    TrailingData,
};

std::string_view faultName(FormatFault fault);

struct FormatVerdict {
    FormatFault fault = FormatFault::None;
    std::string detail;

    bool ok() const { return fault == FormatFault::None; }
};

// Names the first departure from the format, or FormatFault::None.
FormatVerdict checkFrameFormat(std::span<const std::uint8_t> jpeg);

} // namespace kov::frames
