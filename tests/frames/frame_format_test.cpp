// The committed pictures are all there, in the viewer's JPEG format and
// within their size budget; and the format check rejects each kind of
// departure from that format.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "WindowLayout.h"
#include "frame_format.h"
#include "jpeg_segments.h"

namespace kov::frames {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Every frame path below is built on this directory, so the listing, format and breakage tests all
// read the same committed files.
const std::filesystem::path kFramesDir{KOV_FRAMES_DIR};
constexpr int kFrameCount = kov::FrameCount;

// Zero-pads to two digits, so 1 gives 01.jpg and 18 gives 18.jpg; 16 chars leave room for any int
// plus the suffix and terminator.
std::filesystem::path framePath(int number)
{
    std::array<char, 16> name{};
    std::snprintf(name.data(), name.size(), "%02d.jpg", number);
    return kFramesDir / name.data();
}

// Binary mode keeps every byte as it is on disk; a file that won't open throws, which fails the
// test instead of checking an empty buffer.
Bytes readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pictures, and beside them the sentences that say what each shows (the renderer's tests
// check those).
TEST(CommittedFrames, AreExactlyTheEighteenNumberedPicturesAndTheirDescriptions)
{
    // Compared as sets, so any extra, missing or misnamed file shows up in the failure's
    // difference.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kFramesDir)) {
        names.insert(entry.path().filename().string());
    }
    std::set<std::string> expected{"descriptions.txt"};
    for (int n = 1; n <= kFrameCount; ++n)
        expected.insert(framePath(n).filename().string());
    EXPECT_EQ(names, expected);
}

TEST(CommittedFrames, AreInTheViewerFormatAndWithinTheirSizeBudget)
{
    // Each frame must weigh 12 to 36 KiB and the whole set 400 to 600 KiB; 18 frames of 28 KiB,
    // for example, make 504 KiB and pass both.
    std::size_t total = 0;
    for (int n = 1; n <= kFrameCount; ++n) {
        SCOPED_TRACE(framePath(n).string());
        const Bytes jpeg = readFile(framePath(n));
        const FormatVerdict verdict = checkFrameFormat(jpeg);
        EXPECT_TRUE(verdict.ok()) << faultName(verdict.fault) << ": " << verdict.detail;
        EXPECT_GE(jpeg.size(), 12u * 1024u);
        EXPECT_LE(jpeg.size(), 36u * 1024u);
        total += jpeg.size();
    }
    // About half a megabyte for the whole set.
    EXPECT_GE(total, 400u * 1024u);
    EXPECT_LE(total, 600u * 1024u);
}

// --- Edits of a good file, each of which must be caught. ---

// Offset of the nth segment with the given marker code.
std::size_t segmentOffset(const Bytes& jpeg, std::uint8_t code, int nth = 0)
{
    // nth-- is compared before it drops, so nth 0 takes the first match and nth 1 the second; too
    // few matches throw, which fails the breakage case.
    const JpegSegments segments(jpeg);
    for (const JpegSegment& s : segments.all()) {
        if (s.code == code && nth-- == 0)
            return s.offset;
    }
    throw std::runtime_error("no such segment");
}

// Offset of byte i of the payload of the first segment with the given code.
std::size_t payloadByte(const Bytes& jpeg, std::uint8_t code, std::size_t i)
{
    // The payload starts four bytes after the marker: 0xFF, the code and two length bytes. In
    // APP0, byte 6 is the minor version, 7 the density units, 9 the low byte of the horizontal
    // density, and 12 and 13 the thumbnail size.
    return segmentOffset(jpeg, code) + 4 + i;
}

// The length counts itself but not the marker, so a two-byte payload gives length 4, written high
// byte first.
Bytes segment(std::uint8_t code, const Bytes& payload)
{
    const std::size_t length = payload.size() + 2;
    Bytes s{0xFF, code, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length & 0xFF)};
    s.insert(s.end(), payload.begin(), payload.end());
    return s;
}

// Later bytes move, so any offset taken before this call is stale afterwards.
void insertBefore(Bytes& jpeg, std::uint8_t code, const Bytes& bytes)
{
    const auto at = static_cast<std::ptrdiff_t>(segmentOffset(jpeg, code));
    jpeg.insert(jpeg.begin() + at, bytes.begin(), bytes.end());
}

// Erases only marker, length and payload, leaving any scan data in place; it returns at once after
// the erase, because the parsed view points into bytes that have just moved.
void removeSegment(Bytes& jpeg, std::uint8_t code, int nth)
{
    const JpegSegments segments(jpeg);
    for (const JpegSegment& s : segments.all()) {
        if (s.code == code && nth-- == 0) {
            const auto at = jpeg.begin() + static_cast<std::ptrdiff_t>(s.offset);
            jpeg.erase(at, at + static_cast<std::ptrdiff_t>(s.headerSize()));
            return;
        }
    }
    throw std::runtime_error("no such segment");
}

// name labels the generated test, apply edits a copy of frame 1, and expected is the fault the
// checker must report first.
struct Breakage {
    std::string name;
    std::function<void(Bytes&)> apply;
    FormatFault expected;
};

// gtest finds this by argument-dependent lookup when it prints a parameter, so failure messages
// show the breakage's name.
void PrintTo(const Breakage& b, std::ostream* os)
{
    *os << b.name;
}

std::vector<Breakage> breakages()
{
    // Because the checker reports only the first departure, each edit must leave every earlier
    // rule intact. NotAJpeg turns the SOI into EOI, Width640 writes 2 and 128 into SOF0 width
    // bytes 3 and 4, and the sampling cases change the first component's factor byte.
    return {
        {"NotAJpeg", [](Bytes& j) { j[1] = 0xD9; }, FormatFault::Malformed},
        {"TruncatedScan", [](Bytes& j) { j.resize(j.size() / 2); }, FormatFault::Malformed},
        {"TrailingBytesAfterEoi",
         [](Bytes& j) {
             // The file still parses, with two trailing bytes after EOI.
             j.insert(j.end(), {0x00, 0x00});
         },
         FormatFault::TrailingData},
        {"NoJfifHeader", [](Bytes& j) { removeSegment(j, 0xE0, 0); }, FormatFault::MissingJfif},
        {"JfifVersion102", [](Bytes& j) { j[payloadByte(j, 0xE0, 6)] = 2; }, FormatFault::JfifVersion},
        {"DensityUnitsAspectOnly", [](Bytes& j) { j[payloadByte(j, 0xE0, 7)] = 0; }, FormatFault::Density},
        {"Density72", [](Bytes& j) { j[payloadByte(j, 0xE0, 9)] = 72; }, FormatFault::Density},
        {"OnePixelThumbnail",
         [](Bytes& j) {
             const std::size_t app0 = segmentOffset(j, 0xE0);
             // Only the low byte of the APP0 length is written, so the high byte stays 0; 16 is
             // the length without a thumbnail.
             j[app0 + 3] = 16 + 3; // length grows by one RGB pixel
             j[app0 + 4 + 12] = 1; // thumbnail width
             j[app0 + 4 + 13] = 1; // thumbnail height
             // The three grey bytes go at payload byte 14, where the old payload ended, so the new
             // length covers them exactly.
             j.insert(j.begin() + static_cast<std::ptrdiff_t>(app0 + 4 + 14), {0x80, 0x80, 0x80});
         },
         FormatFault::Thumbnail},
        {"ExifSegment",
         [](Bytes& j) {
             // Inserted before the first DQT, which puts it just after APP0, so the JFIF header
             // still comes straight after SOI.
             insertBefore(j, 0xDB, segment(0xE1, {'E', 'x', 'i', 'f', 0, 0}));
         },
         FormatFault::ForeignAppSegment},
        {"AdobeSegment",
         [](Bytes& j) {
             insertBefore(j, 0xDB, segment(0xEE, {'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, 1}));
         },
         FormatFault::ForeignAppSegment},
        {"Comment",
         [](Bytes& j) {
             insertBefore(j, 0xDB, segment(0xFE, {'h', 'i'}));
         },
         FormatFault::Comment},
        {"RestartInterval",
         [](Bytes& j) {
             // The payload is a big-endian interval of 4, placed just before SOS.
             insertBefore(j, 0xDA, segment(0xDD, {0, 4}));
         },
         FormatFault::RestartInterval},
        {"ExtendedSequentialFrame", [](Bytes& j) { j[segmentOffset(j, 0xC0) + 1] = 0xC1; }, FormatFault::NotBaseline},
        {"ProgressiveFrame", [](Bytes& j) { j[segmentOffset(j, 0xC0) + 1] = 0xC2; }, FormatFault::NotBaseline},
        {"Width640", [](Bytes& j) { j[payloadByte(j, 0xC0, 3)] = 640 >> 8, j[payloadByte(j, 0xC0, 4)] = 640 & 0xFF; },
         FormatFault::FrameSize},
        {"Sampling444", [](Bytes& j) { j[payloadByte(j, 0xC0, 7)] = 0x11; }, FormatFault::Sampling},
        {"Sampling422", [](Bytes& j) { j[payloadByte(j, 0xC0, 7)] = 0x21; }, FormatFault::Sampling},
        {"OneQuantTable", [](Bytes& j) { removeSegment(j, 0xDB, 1); }, FormatFault::QuantTables},
        {"OptimisedHuffmanTable",
         [](Bytes& j) {
             // Swap two symbols of the luminance AC table: still a valid
             // table, but not the standard one.
             const std::size_t values = segmentOffset(j, 0xC4, 1) + 4 + 17;
             // 4 skips the marker and length, and 17 skips the class/id byte and the sixteen
             // code-length counts, so values is the table's first symbol; the counts are
             // untouched, so only the symbol order changes.
             std::swap(j[values], j[values + 1]);
         },
         FormatFault::HuffmanTables},
        {"MissingHuffmanTable", [](Bytes& j) { removeSegment(j, 0xC4, 3); }, FormatFault::HuffmanTables},
        {"SegmentAfterScan",
         [](Bytes& j) {
             // One table-id byte plus 64 entries, slipped in before the final EOI; the scan stops
             // at its 0xFF 0xDB, so the file still parses but the segment is out of place.
             const Bytes extra = segment(0xDB, Bytes(65, 1));
             j.insert(j.end() - 2, extra.begin(), extra.end());
         },
         FormatFault::UnexpectedSegment},
    };
}

class BrokenFrame : public testing::TestWithParam<Breakage> {};

TEST_P(BrokenFrame, IsRejectedForTheRightReason)
{
    // Each case starts from a fresh copy of frame 1, and the ASSERT makes sure any fault comes
    // from the edit.
    Bytes jpeg = readFile(framePath(1));
    ASSERT_TRUE(checkFrameFormat(jpeg).ok()) << "the unbroken file must pass";
    GetParam().apply(jpeg);
    const FormatVerdict verdict = checkFrameFormat(jpeg);
    // Compared by name so that a failure prints both faults readably.
    EXPECT_EQ(faultName(verdict.fault), faultName(GetParam().expected)) << verdict.detail;
}

// The generator uses the Breakage names as test names, so they must stay distinct and made only of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(FormatCheck, BrokenFrame, testing::ValuesIn(breakages()),
                         [](const testing::TestParamInfo<Breakage>& info) { return info.param.name; });

TEST(JpegSegments, ListsTheMarkersInFileOrderAndMeasuresTheScan)
{
    const Bytes jpeg = readFile(framePath(1));
    const JpegSegments segments(jpeg);
    std::vector<std::uint8_t> codes;
    for (const JpegSegment& s : segments.all())
        codes.push_back(s.code);
    // SOI, APP0, two DQT, SOF0, four DHT, SOS and EOI.
    const std::vector<std::uint8_t> expected{0xD8, 0xE0, 0xDB, 0xDB, 0xC0, 0xC4, 0xC4, 0xC4, 0xC4, 0xDA, 0xD9};
    EXPECT_EQ(codes, expected);
    const JpegSegment& sos = segments.all()[9];
    // The scan data fills the file from the end of the SOS header up to EOI.
    EXPECT_EQ(sos.offset + sos.headerSize() + sos.scanBytes, jpeg.size() - 2);
    EXPECT_EQ(segments.trailingBytes(), 0u);
}

TEST(JpegSegments, SkipsStuffedBytesAndCountsRestartMarkersInTheScan)
{
    // One component with id 1, table selectors 0, spectral range 0..63 and no approximation bits.
    const Bytes sos = segment(0xDA, {1, 1, 0, 0, 63, 0});
    Bytes jpeg{0xFF, 0xD8};
    jpeg.insert(jpeg.end(), sos.begin(), sos.end());
    // Scan bytes 12 FF00 34 FFD0 56 FFD1 78 are 10 bytes with two RST markers; FF D9 ends it and
    // leaves AA as one trailing byte.
    jpeg.insert(jpeg.end(), {0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56, 0xFF, 0xD1, 0x78, 0xFF, 0xD9, 0xAA});
    const JpegSegments segments(jpeg);
    // RST markers are counted inside the SOS entry, not listed, so only SOI, SOS and EOI remain.
    ASSERT_EQ(segments.all().size(), 3u);
    EXPECT_EQ(segments.all()[1].scanBytes, 10u);
    EXPECT_EQ(segments.all()[1].restartMarkers, 2u);
    EXPECT_EQ(segments.trailingBytes(), 1u);
}

TEST(JpegSegments, RejectsBrokenStructure)
{
    const std::vector<Bytes> broken{
        {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x40},             // length past the end
        {0xFF, 0xD8, 0x12, 0x34, 0xFF, 0xD9},             // bytes where a marker belongs
        {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0x12, 0x34}, // scan data without EOI
        {0xFF, 0xD8, 0xFF, 0xD8, 0xFF, 0xD9},             // second SOI
    };
    for (const Bytes& jpeg : broken) {
        // Cases in order: a DQT length running past the end, data where a marker belongs, a scan
        // with no marker after it, and a second SOI.
        EXPECT_THROW(JpegSegments{jpeg}, JpegSyntaxError);
    }
}

} // namespace
} // namespace kov::frames
