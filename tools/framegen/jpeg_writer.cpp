/*
 * Encodes an RGB picture to JPEG in memory through libjpeg and picks the quality that fits a byte
 * budget. Compressor owns the libjpeg state and replaces the fatal-error handler with one that
 * throws, so its destructor still releases the state. VectorDestination is a destination manager
 * that gathers the output into a vector in fixed-size chunks. encode connects the two, sets every
 * format option explicitly and feeds scanlines straight from the picture's bytes.
 * encodeWithinBudget re-encodes from the highest quality downward, and writeFile stores the
 * result.
 */
#include "jpeg_writer.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace kov::framegen {

namespace {

// libjpeg reports fatal errors through error_exit, which must not return;
// turning them into exceptions lets the owning objects clean up.
[[noreturn]] void throwJpegError(j_common_ptr cinfo)
{
    // Buffer of libjpeg's maximum message length for format_message to fill.
    std::array<char, JMSG_LENGTH_MAX> message{};
    (*cinfo->err->format_message)(cinfo, message.data());
    // When this exception leaves the libjpeg call, Compressor's destructor runs
    // jpeg_destroy_compress, which frees the compressor's memory.
    throw std::runtime_error(std::string("libjpeg: ") + message.data());
}

// Collects the compressed stream in a vector.
struct VectorDestination : jpeg_destination_mgr {
    // Finished output. chunk is the buffer that libjpeg writes into; it is copied here each time
    // it fills and once more at the end.
    std::vector<std::uint8_t> bytes;
    std::array<JOCTET, 16384> chunk{};

    // cinfo->dest points at the base subobject, and self casts it back to the whole
    // VectorDestination. The callbacks are captureless lambdas, so they convert to the plain
    // function pointers libjpeg calls.
    VectorDestination() : jpeg_destination_mgr{}
    {
        init_destination = [](j_compress_ptr cinfo) { self(cinfo).restart(); };
        empty_output_buffer = [](j_compress_ptr cinfo) -> boolean {
            VectorDestination& d = self(cinfo);
            // libjpeg calls this only when the chunk is full, so the whole chunk is copied.
            // Returning TRUE tells libjpeg the buffer is free again.
            d.bytes.insert(d.bytes.end(), d.chunk.begin(), d.chunk.end());
            d.restart();
            return TRUE;
        };
        term_destination = [](j_compress_ptr cinfo) {
            VectorDestination& d = self(cinfo);
            // At the end only the used part is kept: with 16384 bytes and 1000 still free, 15384
            // bytes are copied.
            const auto used = static_cast<std::ptrdiff_t>(d.chunk.size() - d.free_in_buffer);
            d.bytes.insert(d.bytes.end(), d.chunk.begin(), d.chunk.begin() + used);
        };
    }

    void restart()
    {
        next_output_byte = chunk.data();
        free_in_buffer = chunk.size();
    }

    static VectorDestination& self(j_compress_ptr cinfo) { return *static_cast<VectorDestination*>(cinfo->dest); }
};

// Owns a libjpeg compressor for its lifetime.
class Compressor {
public:
    Compressor()
    {
        // The throwing handler is installed before jpeg_create_compress, which can itself report
        // errors.
        cinfo_.err = jpeg_std_error(&errors_);
        errors_.error_exit = throwJpegError;
        jpeg_create_compress(&cinfo_);
    }
    ~Compressor() { jpeg_destroy_compress(&cinfo_); }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    jpeg_compress_struct& get() { return cinfo_; }

private:
    // Declared before cinfo_ so it is constructed first; cinfo_.err points into it for the
    // Compressor's whole life.
    jpeg_error_mgr errors_{};
    jpeg_compress_struct cinfo_{};
};

} // namespace

JpegWriter::JpegWriter(int quality) : quality_(quality)
{
    // Accepts the 1..100 range that jpeg_set_quality takes.
    if (quality < 1 || quality > 100)
        throw std::invalid_argument("JPEG quality must be 1..100");
}

std::vector<std::uint8_t> JpegWriter::encode(const Image& image) const
{
    // Both are locals, so on return or on a throw the compressor releases libjpeg's memory and the
    // chunk buffer goes with destination.
    Compressor compressor;
    VectorDestination destination;
    jpeg_compress_struct& cinfo = compressor.get();
    cinfo.dest = &destination;
    cinfo.image_width = static_cast<JDIMENSION>(image.width());
    cinfo.image_height = static_cast<JDIMENSION>(image.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so it must come after the size and input format are
    // set. The settings below then override its choices.
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, JCS_YCbCr);
    // TRUE limits the quantization table entries to baseline JPEG's 8-bit range.
    jpeg_set_quality(&cinfo, quality_, TRUE);

    // 4:2:0: luma at full resolution, both chroma planes at half each way.
    cinfo.comp_info[0].h_samp_factor = 2;
    cinfo.comp_info[0].v_samp_factor = 2;
    for (int c = 1; c < 3; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    // Standard Huffman tables instead of per-picture optimized ones, and no restart markers.
    cinfo.optimize_coding = FALSE;
    cinfo.restart_interval = 0;
    cinfo.restart_in_rows = 0;
    cinfo.write_JFIF_header = TRUE;
    cinfo.JFIF_major_version = 1;
    cinfo.JFIF_minor_version = 1;
    // Density unit 1 means dots per inch.
    cinfo.density_unit = 1;
    cinfo.X_density = 100;
    cinfo.Y_density = 100;
    cinfo.write_Adobe_marker = FALSE;

    // TRUE writes a complete set of tables into the stream.
    jpeg_start_compress(&cinfo, TRUE);
    const auto stride = static_cast<std::size_t>(image.width()) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg takes non-const rows but only reads them.
        auto* row = const_cast<JSAMPLE*>(image.bytes().data() + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The bytes are moved out; term_destination has already flushed the rest of the chunk into
    // them.
    return std::move(destination.bytes);
}

BudgetedJpeg encodeWithinBudget(const Image& image, std::size_t budget, int lowest, int highest)
{
    if (lowest > highest)
        throw std::invalid_argument("empty quality range");
    // File size grows with quality, so the first quality that fits, from the
    // top, is the best one.
    for (int quality = highest; quality > lowest; --quality) {
        // Each try encodes the whole picture again at the new quality.
        std::vector<std::uint8_t> bytes = JpegWriter(quality).encode(image);
        if (bytes.size() <= budget)
            return {std::move(bytes), quality};
    }
    return {JpegWriter(lowest).encode(image), lowest};
}

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot open " + path.string() + " for writing");
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the final check also catches errors that show up only when buffered bytes are
    // flushed.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace kov::framegen
