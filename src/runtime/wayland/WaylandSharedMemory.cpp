/*
 * Keeps an XRGB picture in a sealed memfd that the compositor reads through wl_shm buffers. The
 * picture is either mapped for drawing or filled by pwrite alone, so its pages need not be mapped
 * into this process. Fill and Upscaled both write through Write, so they work whether the picture
 * is mapped or not. Upscaled borrows a temporary read-only mapping when the source has none. Each
 * failing system call ends in RuntimeError with errno's text.
 */
#include "WaylandSharedMemory.h"

#include "FormRuntime.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <vector>
#include <sys/mman.h>

namespace kov::wayland {

namespace {

// Turns MAP_FAILED into nullptr, so callers test a single value.
std::uint32_t* Map(int fd, std::size_t bytes, int protection)
{
    void* memory = mmap(nullptr, bytes, protection, MAP_SHARED, fd, 0);
    return memory == MAP_FAILED ? nullptr : static_cast<std::uint32_t*>(memory);
}

// A read-only view of a memfd for as long as it lives.
class ReadMapping {
public:
    // pixels_ stays nullptr when mmap fails; the destructor then has nothing to unmap, and the
    // caller must check Pixels().
    ReadMapping(int fd, std::size_t bytes) : bytes_(bytes), pixels_(Map(fd, bytes, PROT_READ)) {}
    ~ReadMapping()
    {
        if (pixels_ != nullptr) {
            munmap(pixels_, bytes_);
        }
    }
    ReadMapping(const ReadMapping&) = delete;
    ReadMapping& operator=(const ReadMapping&) = delete;

    const std::uint32_t* Pixels() const { return pixels_; }

private:
    std::size_t bytes_;
    std::uint32_t* pixels_;
};

// Must run straight after the failing call, while errno still holds its error.
[[noreturn]] void Fail(const char* what)
{
    throw RuntimeError(std::string("no shared memory for a picture: ") + what + ": " + std::strerror(errno));
}

} // namespace

SharedPixels::SharedPixels(int width, int height, Access access)
    : width_(width), height_(height), fd_(memfd_create("kov-picture", MFD_CLOEXEC | MFD_ALLOW_SEALING))
{
    if (!fd_) {
        Fail("memfd_create");
    }
    // The new size reads back as zeros, which gives the all-black picture.
    if (ftruncate(fd_.Get(), static_cast<off_t>(Bytes())) != 0) {
        Fail("ftruncate");
    }
    // The compositor may rely on the size: sealed, the file can never shrink under its mapping.
    fcntl(fd_.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
    if (access == Access::Mapped) {
        pixels_ = Map(fd_.Get(), Bytes(), PROT_READ | PROT_WRITE);
        if (pixels_ == nullptr) {
            Fail("mmap");
        }
    }
}

SharedPixels::~SharedPixels()
{
    Unmap();
}

SharedPixels::SharedPixels(SharedPixels&& other) noexcept
    : width_(other.width_), height_(other.height_), fd_(std::move(other.fd_)), pixels_(other.pixels_)
{
    // Without this, the moved-from object's destructor would unmap the pixels that now belong to
    // this one.
    other.pixels_ = nullptr;
}

std::size_t SharedPixels::Bytes() const
{
    // The sizes are widened before multiplying so the product cannot overflow int; for example,
    // 516 x 386 gives 796704 bytes.
    return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
}

void SharedPixels::Unmap()
{
    if (pixels_ != nullptr) {
        munmap(pixels_, Bytes());
        pixels_ = nullptr;
    }
}

void SharedPixels::Write(std::size_t offset, const void* bytes, std::size_t size)
{
    const auto* from = static_cast<const char*>(bytes);
    // pwrite may write only part of the bytes. EINTR is retried, and a zero-byte write counts as a
    // failure so the loop cannot spin forever.
    while (size > 0) {
        const ssize_t written = pwrite(fd_.Get(), from, size, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            Fail("write");
        }
        from += written;
        offset += static_cast<std::size_t>(written);
        size -= static_cast<std::size_t>(written);
    }
}

void SharedPixels::Fill(int left, int top, int width, int height, std::uint32_t colour)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    // One row of the colour is built once and written at each row's offset; for example, left 10
    // and top 2 in a 516-wide picture start at (2 * 516 + 10) * 4 = 4168.
    const std::vector<std::uint32_t> row(static_cast<std::size_t>(width), colour);
    for (int y = top; y < top + height; ++y) {
        const auto offset = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(left)) * 4;
        Write(offset, row.data(), row.size() * 4);
    }
}

SharedPixels SharedPixels::Upscaled(int scale) const
{
    SharedPixels scaled(width_ * scale, height_ * scale, Access::Written);
    // The mapping lives only until the function returns, when its destructor unmaps it.
    std::optional<ReadMapping> ownMapping;
    const std::uint32_t* source = pixels_;
    if (source == nullptr) {
        source = ownMapping.emplace(fd_.Get(), Bytes()).Pixels();
        if (source == nullptr) {
            Fail("mmap");
        }
    }
    // Row by row through a buffer of one scaled row: the scaled image is never mapped here.
    const auto scaledWidth = static_cast<std::size_t>(scaled.width_);
    std::vector<std::uint32_t> row(scaledWidth);
    for (int y = 0; y < height_; ++y) {
        const std::uint32_t* from = source + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
        std::uint32_t* to = row.data();
        for (int x = 0; x < width_; ++x) {
            for (int copy = 0; copy < scale; ++copy) {
                *to++ = from[x];
            }
        }
        // Each source row is built once into the widened row and written scale times; at scale 2,
        // a row a b becomes a a b b at rows 2y and 2y + 1.
        for (int copy = 0; copy < scale; ++copy) {
            scaled.Write((static_cast<std::size_t>(y * scale + copy)) * scaledWidth * 4, row.data(), scaledWidth * 4);
        }
    }
    return scaled;
}

WlBuffer SharedPixels::MakeBuffer(wl_shm* shm, int left, int top, int width, int height, std::uint32_t format) const
{
    // The pool spans the whole file, and the buffer picks its part by offset and stride.
    const WlShmPool pool(wl_shm_create_pool(shm, fd_.Get(), static_cast<std::int32_t>(Bytes())));
    const int stride = width_ * 4;
    // The stride is the full picture's width, so the rows of a part skip the pixels outside it;
    // for example, left 2 and top 2 in a 516-wide picture give stride 2064 and offset 4136.
    return WlBuffer(wl_shm_pool_create_buffer(pool.get(), top * stride + left * 4, width, height, stride, format));
}

} // namespace kov::wayland
