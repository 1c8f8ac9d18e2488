#pragma once
// A window that exists only in memory, for headless tests: its client area is an image the
// test can read, and its input is what the test queues. It draws exactly what the real back
// ends draw: the edge, black, and the picture on show at the inner top-left corner (or the
// error's message in its place).

#include "PlatformWindow.h"
#include "WindowLayout.h"
#include "WindowLook.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace kov {

class DummyWindow final : public PlatformWindow {
public:
    explicit DummyWindow(const WindowLayout& layout);

    PictureRef MakePicture(std::span<const unsigned char> jpeg, JpegDecoder& decoder) override;
    void Show() override;
    void Put(const PictureRef& picture) override;
    void Pump(PlatformInput& input) override;
    void Hide() override;
    void ShowErrorUntilDismissed(const std::string& message) override;

    // What the test does to the window: input delivered at the next pump, in order, and a
    // covering window that wipes the client area until the next pump repaints it.
    using Event = std::function<void(PlatformInput&)>;
    void Queue(Event event) { queued_.push_back(std::move(event)); }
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
    std::deque<Event> queued_;
    bool visible_ = false;
    bool covered_ = false;
    std::string errorShown_;
};

} // namespace kov
