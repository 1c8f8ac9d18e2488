#pragma once
// A window that exists only in memory: its client area is a canvas that can be read, and it has
// no user, so no input ever comes. It draws exactly what the display back ends draw: the edge,
// black, and the picture on show at the inner top-left corner (or the error's message in its
// place), and it keeps what screen readers would be told. Headless tests and benchmarks run the
// runtime on it.

#include "PlatformWindow.h"
#include "WindowLayout.h"
#include "WindowLook.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kov {

class MemoryWindow final : public PlatformWindow {
public:
    explicit MemoryWindow(const WindowLayout& layout);

    PictureRef MakePicture(std::span<const unsigned char> jpeg, JpegDecoder& decoder) override;
    void Show() override;
    void Put(const PictureRef& picture) override;
    void Pump(PlatformInput& input) override;
    bool ReadInput() noexcept override { return false; }
    void Hide() override;
    void ShowError(const std::string& message) override;
    // No one is at this window: nothing ever comes.
    bool AwaitInput(std::chrono::milliseconds /*limit*/) override { return false; }

    // What screen readers would be told, kept to be read back.
    void NamePicture(std::string_view name) override { pictureName_ = name; }
    void DescribePicture(std::string_view description) override { descriptions_.emplace_back(description); }
    void Announce(std::string_view announcement) override { announcements_.emplace_back(announcement); }

    // Another window over this one, as a display has it: the client area is wiped until the
    // next pump repaints it.
    void Cover();

    // What the window shows.
    Rgb ColourAt(int x, int y) const;
    int Width() const { return clientWidth_; }
    int Height() const { return clientHeight_; }
    bool Visible() const { return visible_; }
    const std::string& ErrorShown() const { return errorShown_; }
    // The picture's name, every description it was given in order (the last is the one it has
    // now), and every announcement in order.
    const std::string& PictureName() const { return pictureName_; }
    const std::vector<std::string>& Descriptions() const { return descriptions_; }
    const std::vector<std::string>& Announcements() const { return announcements_; }

private:
    std::size_t Index(int x, int y) const; // of a client-area pixel in pixels_
    void Fill(Rect area, Rgb colour);
    void Repaint();
    void DrawPicture();

    SurfaceLayout picture1_;
    int clientWidth_;
    int clientHeight_;
    std::vector<Rgb> pixels_;
    PictureRef shown_;
    bool visible_ = false;
    bool covered_ = false;
    std::string errorShown_;
    std::string pictureName_;
    std::vector<std::string> descriptions_;
    std::vector<std::string> announcements_;
};

} // namespace kov
