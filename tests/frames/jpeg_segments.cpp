/*
 * Walks a JPEG from SOI to EOI and records each marker's code, offset and payload, measuring the
 * entropy-coded data after each SOS by scanning ahead to the next real marker. Any break in that
 * structure throws JpegSyntaxError with a readable reason. The payload spans point into the
 * caller's bytes, so a JpegSegments is only usable while those bytes stay alive and unchanged.
 */
#include "jpeg_segments.h"

#include <string>

namespace kov::frames {

namespace {

// SOI, EOI and RST0..RST7 carry no length field, so the parser must not read two length bytes
// after them.
bool standsAlone(std::uint8_t code)
{
    return code == marker::kSoi || code == marker::kEoi || (code >= marker::kRst0 && code <= marker::kRst7);
}

std::string hex(std::uint8_t code)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("0xFF") + kDigits[code >> 4] + kDigits[code & 0xF];
}

} // namespace

// Two bytes for a standalone marker; otherwise marker, two length bytes and payload, so a DQT with
// a 65-byte payload gives 69.
std::size_t JpegSegment::headerSize() const
{
    return payload.empty() ? 2 : payload.size() + 4;
}

JpegSegments::JpegSegments(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != marker::kSoi) {
        throw JpegSyntaxError("does not start with SOI");
    }
    segments_.push_back({marker::kSoi, 0, {}});
    std::size_t pos = 2;
    while (true) {
        if (pos >= bytes.size() || bytes[pos] != 0xFF)
            throw JpegSyntaxError("expected a marker at byte " + std::to_string(pos));
        const std::size_t at = pos;
        // Any run of 0xFF fill bytes may come before the code; at keeps the first one as the
        // segment's offset.
        while (pos < bytes.size() && bytes[pos] == 0xFF)
            ++pos; // fill bytes
        if (pos >= bytes.size())
            throw JpegSyntaxError("file ends inside a marker");
        const std::uint8_t code = bytes[pos++];
        if (code == 0x00)
            throw JpegSyntaxError("stuffed byte outside scan data at byte " + std::to_string(at));
        if (standsAlone(code)) {
            segments_.push_back({code, at, {}});
            if (code == marker::kEoi)
                break;
            if (code == marker::kSoi)
                throw JpegSyntaxError("second SOI");
            throw JpegSyntaxError("restart marker outside scan data");
        }
        if (pos + 2 > bytes.size())
            throw JpegSyntaxError("file ends inside the length of " + hex(code));
        // The big-endian length counts its own two bytes but not the marker, so 0x00 0x43 is 67
        // and leaves a 65-byte payload.
        const std::size_t length = (std::size_t{bytes[pos]} << 8) | bytes[pos + 1];
        if (length < 2 || pos + length > bytes.size())
            throw JpegSyntaxError("bad length of " + hex(code));
        JpegSegment segment{code, at, bytes.subspan(pos + 2, length - 2)};
        pos += length;
        if (code == marker::kSos) {
            // Entropy-coded data runs to the next marker that is neither a
            // stuffed zero nor a restart marker.
            const std::size_t start = pos;
            while (true) {
                // Each step looks at two bytes, so scan data with no closing marker runs out here
                // and throws instead of reading past the end.
                if (pos + 1 >= bytes.size())
                    throw JpegSyntaxError("scan data runs to the end of the file");
                // 0xFF 0x00 is a stuffed byte and 0xFF 0xFF is fill, so the scan goes on past
                // both; an RST marker is counted and skipped; any other code ends the scan with
                // pos on its 0xFF.
                if (bytes[pos] == 0xFF && bytes[pos + 1] != 0x00) {
                    const std::uint8_t next = bytes[pos + 1];
                    if (next >= marker::kRst0 && next <= marker::kRst7) {
                        ++segment.restartMarkers;
                    } else if (next != 0xFF) {
                        break;
                    }
                }
                ++pos;
            }
            segment.scanBytes = pos - start;
        }
        segments_.push_back(segment);
    }
    // Only EOI breaks out of the loop, so this counts the bytes that follow EOI.
    trailing_ = bytes.size() - pos;
}

} // namespace kov::frames
