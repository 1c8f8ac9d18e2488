/*
 * Checks a JPEG byte span against one narrow format and returns the first fault found, with a
 * detail text; a default verdict means the bytes pass. `checkFrameFormat` splits the bytes with
 * `JpegSegments`, requires a JFIF APP0 right after the first segment, and sends each later segment
 * except the last to the checker for its marker. The tables' bitsets are shared across segments,
 * so a table repeated in a second DQT or DHT segment is caught. After the loop it requires the
 * scan, exactly two quantisation tables, all four Huffman tables and no trailing bytes.
 */
#include "frame_format.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <optional>

#include "jpeg_segments.h"
#include "standard_huffman_tables.h"

namespace kov::frames {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Big-endian read, e.g. bytes 0x01 0x80 give 384; the caller must keep `at + 1` inside the span.
int be16(Bytes b, std::size_t at)
{
    return (b[at] << 8) | b[at + 1];
}

FormatVerdict fault(FormatFault f, std::string detail)
{
    return {f, std::move(detail)};
}

// Every code from 0xC0 to 0xCF is counted as a frame header except DHT, 0xC8 and 0xCC.
bool isStartOfFrame(std::uint8_t code)
{
    return code >= 0xC0 && code <= 0xCF && code != marker::kDht && code != 0xC8 && code != 0xCC;
}

// Payload layout: five identifier bytes, version at 5 and 6, units at 7, two 16-bit densities at 8
// and 10, and thumbnail width and height at 12 and 13.
FormatVerdict checkJfif(Bytes p)
{
    constexpr std::array<std::uint8_t, 5> kIdentifier{'J', 'F', 'I', 'F', 0};
    // The size test comes first so that the reads at offsets up to 13 below stay in range.
    if (p.size() < 14 || !std::equal(kIdentifier.begin(), kIdentifier.end(), p.begin())) {
        return fault(FormatFault::MissingJfif, "APP0 is not a JFIF header");
    }
    if (p[5] != 1 || p[6] != 1)
        return fault(FormatFault::JfifVersion, "JFIF version is not 1.01");
    if (p[7] != 1 || be16(p, 8) != 100 || be16(p, 10) != 100) {
        return fault(FormatFault::Density, "density is not 100 x 100 dots per inch");
    }
    // A zero thumbnail size alone is not enough: any byte beyond the fourteenth is refused too.
    if (p[12] != 0 || p[13] != 0 || p.size() != 14)
        return fault(FormatFault::Thumbnail, "JFIF header has a thumbnail");
    return {};
}

// Each table is one precision/id byte followed by 64 one-byte entries, so it is 65 bytes long.
FormatVerdict checkQuantTables(Bytes p, std::bitset<4>& seen)
{
    std::size_t at = 0;
    while (at < p.size()) {
        const int precision = p[at] >> 4;
        const int id = p[at] & 0x0F;
        if (precision != 0)
            return fault(FormatFault::QuantTables, "quantisation table is not 8-bit");
        if (id > 1 || seen.test(static_cast<std::size_t>(id))) {
            return fault(FormatFault::QuantTables, "quantisation table id repeated or above 1");
        }
        seen.set(static_cast<std::size_t>(id));
        at += 1 + 64;
    }
    // A payload that is not a whole number of tables overshoots. For example, 70 bytes read a
    // second header at 65, and `at` ends at 130, not 70.
    if (at != p.size())
        return fault(FormatFault::Malformed, "DQT length does not match its tables");
    return {};
}

// Each table is a class/id byte, 16 code-length counts, and then as many values as the counts add
// up to.
FormatVerdict checkHuffmanTables(Bytes p, std::bitset<4>& seen)
{
    std::size_t at = 0;
    while (at < p.size()) {
        if (at + 17 > p.size())
            return fault(FormatFault::Malformed, "DHT ends inside a table");
        const int tableClass = p[at] >> 4;
        const int id = p[at] & 0x0F;
        const Bytes counts = p.subspan(at + 1, 16);
        std::size_t valueCount = 0;
        for (const std::uint8_t c : counts)
            valueCount += c;
        // Without this check, a count sum past the end would make the `values` subspan run out of
        // the payload.
        if (at + 17 + valueCount > p.size())
            return fault(FormatFault::Malformed, "DHT ends inside a table");
        const Bytes values = p.subspan(at + 17, valueCount);
        at += 17 + valueCount;

        const auto standard = std::ranges::find_if(
            kStandardHuffmanTables, [&](const HuffmanTable& t) { return t.tableClass == tableClass && t.id == id; });
        if (standard == kStandardHuffmanTables.end()) {
            return fault(FormatFault::HuffmanTables, "Huffman table of unexpected class or id");
        }
        // `seen` is indexed by the table's position in the standard list, not by its id. The
        // caller's `all()` therefore needs each of the four positions to be filled.
        const auto index = static_cast<std::size_t>(standard - kStandardHuffmanTables.begin());
        if (seen.test(index))
            return fault(FormatFault::HuffmanTables, "Huffman table defined twice");
        seen.set(index);
        if (!std::ranges::equal(counts, standard->counts) || !std::ranges::equal(values, standard->values)) {
            return fault(FormatFault::HuffmanTables, "Huffman table differs from the standard one");
        }
    }
    return {};
}

// Layout: precision, then height and width (both 16-bit), then the component count, then three
// bytes per component (id, sampling, table). Three components give 15 bytes.
FormatVerdict checkFrameHeader(Bytes p)
{
    if (p.size() < 6)
        return fault(FormatFault::Malformed, "short SOF0");
    if (p[0] != 8)
        return fault(FormatFault::FrameHeader, "sample precision is not 8 bits");
    if (be16(p, 1) != kFrameHeight || be16(p, 3) != kFrameWidth) {
        return fault(FormatFault::FrameSize, "picture is not 512 x 384");
    }
    if (p[5] != 3 || p.size() != 6 + 3 * 3)
        return fault(FormatFault::FrameHeader, "not three components");
    // Each sampling byte holds horizontal factors in the high nibble and vertical factors in the
    // low one, so 0x22 gives luminance 2 × 2.
    constexpr std::array<std::uint8_t, 3> kSampling{0x22, 0x11, 0x11};
    constexpr std::array<std::uint8_t, 3> kQuantTable{0, 1, 1};
    for (std::size_t c = 0; c < 3; ++c) {
        const Bytes component = p.subspan(6 + 3 * c, 3);
        if (component[0] != static_cast<std::uint8_t>(c + 1))
            return fault(FormatFault::FrameHeader, "component ids are not 1, 2, 3");
        if (component[1] != kSampling[c])
            return fault(FormatFault::Sampling, "sampling is not 2x2, 1x1, 1x1");
        if (component[2] != kQuantTable[c]) {
            return fault(FormatFault::FrameHeader, "components do not use quantisation tables 0, 1, 1");
        }
    }
    return {};
}

FormatVerdict checkScanHeader(const JpegSegment& sos)
{
    // The bytes are the component count, then three pairs of id and DC/AC table selectors, then
    // spectral start 0, end 63 and no successive approximation.
    constexpr std::array<std::uint8_t, 10> kScan{3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0};
    if (!std::ranges::equal(sos.payload, kScan)) {
        return fault(FormatFault::ScanHeader, "scan is not one sequential scan of components 1, 2, 3");
    }
    if (sos.restartMarkers != 0)
        return fault(FormatFault::RestartInterval, "scan data has restart markers");
    return {};
}

} // namespace

std::string_view faultName(FormatFault f)
{
    // The entries are indexed by the enum's value, so their order must follow FormatFault's.
    constexpr std::array<std::string_view, 18> names{
        "none",         "malformed",           "missing JFIF", "JFIF version",       "density",
        "thumbnail",    "foreign APP segment", "comment",      "unexpected segment", "quantisation tables",
        "not baseline", "frame size",          "frame header", "sampling",           "Huffman tables",
        "scan header",  "restart interval",    "trailing data"};
    return names[static_cast<std::size_t>(f)];
}

FormatVerdict checkFrameFormat(std::span<const std::uint8_t> jpeg)
{
    std::optional<JpegSegments> parsed;
    try {
        parsed.emplace(jpeg);
    } catch (const JpegSyntaxError& error) {
        return fault(FormatFault::Malformed, error.what());
    }
    const std::vector<JpegSegment>& segments = parsed->all();
    if (segments.size() < 2 || segments[1].code != marker::kApp0) {
        return fault(FormatFault::MissingJfif, "SOI is not followed by APP0");
    }
    if (FormatVerdict v = checkJfif(segments[1].payload); !v.ok())
        return v;

    std::bitset<4> quantTables;
    std::bitset<4> huffmanTables;
    bool seenFrame = false;
    bool seenScan = false;
    // The first segment, the APP0 and the last segment are left out. The loop tests APP, COM and
    // DRI before `seenScan`, so these get their own fault even after the scan.
    for (std::size_t i = 2; i + 1 < segments.size(); ++i) {
        const JpegSegment& s = segments[i];
        FormatVerdict v;
        if (s.code >= marker::kApp0 && s.code <= marker::kApp15) {
            v = fault(FormatFault::ForeignAppSegment, "APP segment besides the JFIF header");
        } else if (s.code == marker::kCom) {
            v = fault(FormatFault::Comment, "COM segment");
        } else if (s.code == marker::kDri) {
            v = fault(FormatFault::RestartInterval, "DRI segment");
        } else if (seenScan) {
            v = fault(FormatFault::UnexpectedSegment, "segment after the scan");
        } else if (s.code == marker::kDqt && !seenFrame) {
            v = checkQuantTables(s.payload, quantTables);
        } else if (s.code == marker::kSof0 && !seenFrame) {
            seenFrame = true;
            v = checkFrameHeader(s.payload);
        } else if (isStartOfFrame(s.code) && s.code != marker::kSof0) {
            v = fault(FormatFault::NotBaseline, "frame is not baseline sequential (SOF0)");
        } else if (s.code == marker::kDht) {
            v = checkHuffmanTables(s.payload, huffmanTables);
        } else if (s.code == marker::kSos && seenFrame) {
            seenScan = true;
            v = checkScanHeader(s);
        } else {
            v = fault(FormatFault::UnexpectedSegment, "segment out of place or unknown");
        }
        if (!v.ok())
            return v;
    }
    if (!seenScan)
        return fault(FormatFault::UnexpectedSegment, "no SOF0 and scan");
    if (quantTables.count() != 2)
        return fault(FormatFault::QuantTables, "not exactly two quantisation tables");
    if (!huffmanTables.all())
        return fault(FormatFault::HuffmanTables, "a standard Huffman table is missing");
    if (parsed->trailingBytes() != 0)
        return fault(FormatFault::TrailingData, "bytes after EOI");
    return {};
}

} // namespace kov::frames
