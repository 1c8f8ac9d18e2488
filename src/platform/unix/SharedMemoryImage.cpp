/*
 * Implements the memfd-backed image. The constructor creates a sealable memory file, sizes and
 * seals it, and maps it read-write when asked. Pixels reach the file either through that mapping
 * or through Read and Write, which loop pread and pwrite via TransferAll until every byte has
 * moved. Fill paints rectangles straight into the mapping or, when unmapped, round-trips bands of
 * rows through a buffer. Upscaled streams scaled rows into a new unmapped image and reads this one
 * through a temporary ReadMapping when needed.
 */
#include "SharedMemoryImage.h"

#include "Upscale.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

namespace kov {

namespace {

// Populated at once where it is mapped to be drawn into: one call instead of a page fault for
// every 4 KiB written.
std::uint32_t* Map(int fd, std::size_t bytes, int protection)
{
    // MAP_SHARED, so writes through the mapping reach the memory file that the server maps, not a
    // private copy.
    void* memory = mmap(nullptr, bytes, protection, MAP_SHARED | MAP_POPULATE, fd, 0);
    if (memory == MAP_FAILED) {
        throw SharedMemoryError("mmap", errno);
    }
    return static_cast<std::uint32_t*>(memory);
}

// A read-only view of a memory file for as long as it lives.
class ReadMapping {
public:
    ReadMapping(int fd, std::size_t bytes) : bytes_(bytes), pixels_(Map(fd, bytes, PROT_READ)) {}
    // The mapping goes with the object; copying is deleted so that it is never unmapped twice.
    ~ReadMapping() { munmap(pixels_, bytes_); }
    ReadMapping(const ReadMapping&) = delete;
    ReadMapping& operator=(const ReadMapping&) = delete;

    const std::uint32_t* Pixels() const { return pixels_; }

private:
    std::size_t bytes_;
    std::uint32_t* pixels_;
};

// Repeats a read or write (`transfer`, given how many bytes are done) until all `count` bytes
// are through, again after a signal; throws SharedMemoryError naming `step` when it fails or
// comes to an end first.
template <typename Transfer>
void TransferAll(const char* step, std::size_t count, Transfer transfer)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t moved = transfer(done);
        // An interrupted call moved nothing and is retried at the same offset.
        if (moved < 0 && errno == EINTR) {
            continue;
        }
        if (moved <= 0) {
            // A return of 0 before count bytes are through, e.g. a read past the file's end, sets
            // no errno, so it is reported as EIO.
            throw SharedMemoryError(step, moved < 0 ? errno : EIO);
        }
        done += static_cast<std::size_t>(moved);
    }
}

} // namespace

SharedMemoryImage::SharedMemoryImage(ImageSize size, Access access)
    : size_(size), fd_(memfd_create("kov-picture", MFD_CLOEXEC | MFD_ALLOW_SEALING))
{
    // A failed memfd_create leaves -1, which UniqueFd's bool reads as false.
    if (!fd_) {
        throw SharedMemoryError("memfd_create", errno);
    }
    // Fails with EFBIG under a file size limit (SIGXFSZ is ignored, so the error comes back).
    if (ftruncate(fd_.Get(), static_cast<off_t>(Bytes())) != 0) {
        throw SharedMemoryError("ftruncate", errno);
    }
    // Sealing comes after ftruncate, since the grow and shrink seals would forbid that resize;
    // F_SEAL_SEAL then stops any further seal from being added.
    fcntl(fd_.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
    if (access == Access::Mapped) {
        // Access::Written leaves pixels_ null, so Fill and Upscaled take their unmapped paths.
        pixels_ = Map(fd_.Get(), Bytes(), PROT_READ | PROT_WRITE);
    }
}

SharedMemoryImage::~SharedMemoryImage()
{
    Unmap();
}

SharedMemoryImage::SharedMemoryImage(SharedMemoryImage&& other) noexcept
    : size_(other.size_), fd_(std::move(other.fd_)), pixels_(std::exchange(other.pixels_, nullptr))
{
}

void SharedMemoryImage::Unmap()
{
    if (pixels_ != nullptr) {
        // Bytes() is derived from size_, which nothing here changes, so the length matches the one
        // that was mapped.
        munmap(pixels_, Bytes());
        pixels_ = nullptr;
    }
}

void SharedMemoryImage::Read(std::size_t offset, void* bytes, std::size_t count) const
{
    auto* to = static_cast<char*>(bytes);
    TransferAll("read", count, [&](std::size_t done) {
        return pread(fd_.Get(), to + done, count - done, static_cast<off_t>(offset + done));
    });
}

void SharedMemoryImage::Write(std::size_t offset, const void* bytes, std::size_t count)
{
    const auto* from = static_cast<const char*>(bytes);
    TransferAll("write", count, [&](std::size_t done) {
        return pwrite(fd_.Get(), from + done, count - done, static_cast<off_t>(offset + done));
    });
}

void SharedMemoryImage::Fill(std::span<const FilledRect> rects)
{
    // Paints into a block of rowCount rows that starts at image row firstRow. Each rectangle is
    // clipped to the image's columns and to those rows, and an empty clip draws nothing.
    const auto paint = [&rects, this](std::uint32_t* rows, int firstRow, int rowCount) {
        for (const FilledRect& rect : rects) {
            const int left = std::max(rect.left, 0);
            const int right = std::min(rect.left + rect.width, size_.width);
            const int top = std::max(rect.top, firstRow);
            const int bottom = std::min(rect.top + rect.height, firstRow + rowCount);
            // The left < right test in the condition skips a rectangle lying wholly outside the
            // columns.
            for (int y = top; left < right && y < bottom; ++y) {
                std::uint32_t* row = rows +
                                     static_cast<std::size_t>(y - firstRow) * static_cast<std::size_t>(size_.width);
                std::fill(row + left, row + right, rect.colour);
            }
        }
    };
    if (pixels_ != nullptr) {
        paint(pixels_, 0, size_.height);
        return;
    }
    // Starts inverted, first at the height and last at 0, so that with no non-empty rectangle the
    // band loop below never runs.
    int first = size_.height;
    int last = 0;
    for (const FilledRect& rect : rects) {
        if (rect.width > 0 && rect.height > 0) {
            first = std::min(first, rect.top);
            last = std::max(last, rect.top + rect.height);
        }
    }
    first = std::max(first, 0);
    last = std::min(last, size_.height);
    const std::size_t rowBytes = static_cast<std::size_t>(size_.width) * UpscalePixelBytes;
    constexpr std::size_t BandBytes = std::size_t{64} * 1024;
    // Rows per band so that a band is about 64 KiB, and at least one row. Example at four bytes a
    // pixel: a 1000-pixel row is 4000 bytes, and 65536 / 4000 gives bands of 16 rows.
    const int bandRows = static_cast<int>(std::max<std::size_t>(1, BandBytes / std::max<std::size_t>(rowBytes, 1)));
    std::vector<std::uint32_t> band;
    for (int top = first; top < last; top += bandRows) {
        const int rows = std::min(bandRows, last - top);
        const std::size_t offset = static_cast<std::size_t>(top) * rowBytes;
        const std::size_t bytes = static_cast<std::size_t>(rows) * rowBytes;
        band.resize(bytes / UpscalePixelBytes);
        // Read before painting, so that pixels outside the rectangles in these rows are written
        // back unchanged.
        Read(offset, band.data(), bytes);
        paint(band.data(), top, rows);
        Write(offset, band.data(), bytes);
    }
}

SharedMemoryImage SharedMemoryImage::Upscaled(int scale) const
{
    // Example: a 100 x 50 image at scale 2 gives 200 x 100.
    SharedMemoryImage scaled({size_.width * scale, size_.height * scale}, Access::Written);
    std::optional<ReadMapping> ownMapping;
    // ownMapping lives until the function returns, so source stays valid through the loop.
    const std::uint32_t* source = pixels_ != nullptr ? pixels_ : ownMapping.emplace(fd_.Get(), Bytes()).Pixels();
    // Row by row through a buffer of one scaled row: the scaled image is never mapped here.
    const std::size_t rowBytes = static_cast<std::size_t>(scaled.size_.width) * UpscalePixelBytes;
    std::vector<std::uint8_t> row(rowBytes);
    const auto* from = reinterpret_cast<const std::uint8_t*>(source);
    std::size_t offset = 0;
    for (int y = 0; y < size_.height; ++y) {
        UpscaleRow(from, size_.width, scale, row.data());
        // Source rows are packed, so the next one starts width pixels on.
        from += static_cast<std::size_t>(size_.width) * UpscalePixelBytes;
        // The scaled row made from source row y is written scale times at consecutive offsets,
        // repeating it downwards.
        for (int copy = 0; copy < scale; ++copy, offset += rowBytes) {
            scaled.Write(offset, row.data(), rowBytes);
        }
    }
    return scaled;
}

} // namespace kov
