#pragma once
// A window that exists only in memory: its client area is a canvas that can be read, and it has
// no user, so no input ever comes. It draws exactly what the display back ends draw: the edge,
// black, and the picture on show at the inner top-left corner (or the error's message in its
// place). Headless tests and benchmarks run the runtime on it.

#include "PlatformWindow.h"
#include "WindowLayout.h"
#include "WindowLook.h"

#include <chrono>
#include <cstdint>
#include <string>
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

    // Another window over this one, as a display has it: the client area is wiped until the
    // next pump repaints it.
    void Cover();

    // What the window shows.
    Rgb ColourAt(int x, int y) const;
    int Width() const { return clientWidth_; }
    int Height() const { return clientHeight_; }
    bool Visible() const { return visible_; }
    const std::string& ErrorShown() const { return errorShown_; }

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
};

} // namespace kov
