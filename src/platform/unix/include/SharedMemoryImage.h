#pragma once
// Pixels in a memory file of their own, which the display server (the X server, the Wayland
// compositor) maps and reads directly: nothing crosses the connection.

#include "JpegDecoder.h"
#include "UniqueFd.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <system_error>

namespace kov {

// The system could not give the memory. what() names the step that failed and the reason
// ("ftruncate: File too large"); code() holds the error number.
class SharedMemoryError : public std::system_error {
public:
    SharedMemoryError(const char* step, int error) : std::system_error(error, std::generic_category(), step) {}
};

// A rectangle of one colour, in an image's pixels.
struct FilledRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::uint32_t colour = 0;
};

// An image of B, G, R, X bytes a pixel (XRGB8888 on a little-endian machine), rows packed, all
// zero (black) at first. The file is sealed at its size: the server that maps it may rely on it
// never shrinking under its mapping. The process keeps the image mapped only while it draws into
// it, or not at all when it fills it with writes: pages it does not map count against the
// server's memory, which maps them to show them, not this program's.
class SharedMemoryImage {
public:
    enum class Access { Mapped, Written };

    // Throws SharedMemoryError.
    explicit SharedMemoryImage(ImageSize size, Access access = Access::Mapped);
    ~SharedMemoryImage();
    SharedMemoryImage(SharedMemoryImage&& other) noexcept;
    SharedMemoryImage& operator=(SharedMemoryImage&&) = delete;
    SharedMemoryImage(const SharedMemoryImage&) = delete;
    SharedMemoryImage& operator=(const SharedMemoryImage&) = delete;

    ImageSize Size() const { return size_; }
    std::size_t Bytes() const { return size_.Bytes(); }

    // The pixels while mapped, nullptr after Unmap.
    std::uint32_t* Pixels() const { return pixels_; }
    void Unmap();

    // The memory file, to hand to the server; -1 once released.
    int Fd() const { return fd_.Get(); }
    // Gives the memory file to whoever closes it (XCB, once it has sent it); the mapping stays.
    int ReleaseFd() { return fd_.Release(); }

    // Writes the bytes at the offset, mapped or not. Throws SharedMemoryError.
    void Write(std::size_t offset, const void* bytes, std::size_t count);
    // Fills the rectangles, each cut to the image, with their colours in order: mapped or not.
    // Unmapped, the rows they cover go through a buffer some rows at a time, so that a line down
    // the image costs a few writes, not one a row.
    void Fill(std::span<const FilledRect> rects);
    // The image with every pixel as a scale x scale block: a new image, written and not mapped.
    // Reads this one through a mapping of its own when it is no longer mapped.
    SharedMemoryImage Upscaled(int scale) const;

private:
    // Reads bytes at the offset from the file. Throws SharedMemoryError.
    void Read(std::size_t offset, void* bytes, std::size_t count) const;

    ImageSize size_;
    UniqueFd fd_;
    std::uint32_t* pixels_ = nullptr;
};

} // namespace kov
