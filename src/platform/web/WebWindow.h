#pragma once
// The window on a web page, seen from the Worker that runs the program. The page keeps the
// pictures (each is sent to it once, as it is made) and draws the one put when it next paints;
// the Worker keeps no pixels. Input that the page posts waits in the Worker's own event queue,
// which only the pump lets in, while it yields to the Worker's event loop; the pump then moves it
// into the window's input queue and hands it on in order of arrival.

#include "InputQueue.h"
#include "PageLink.h"
#include "PlatformWindow.h"
#include "WindowLayout.h"

#include <atomic>
#include <optional>
#include <vector>

namespace kov::web {

class WebWindow final : public PlatformWindow {
public:
    explicit WebWindow(const WindowLayout& layout);
    // Tells the page that the program has ended.
    ~WebWindow() override;
    WebWindow(const WebWindow&) = delete;
    WebWindow& operator=(const WebWindow&) = delete;

    PictureRef MakePicture(std::span<const unsigned char> jpeg, JpegDecoder& decoder) override;
    void Show() override;
    void Put(const PictureRef& picture) override;
    void Pump(PlatformInput& input) override;
    // The page's input reaches the Worker only when its event loop runs, which the pump lets it
    // do: until then it waits in the Worker's queue, and there is nothing to read ahead. What
    // is done here instead, about once a millisecond of the busy wait, is to send a picture held
    // back (see Put). A page asks no close of its own (a closed tab ends the Worker with it): no
    // close request ever waits.
    bool ReadInput() noexcept override;
    void Hide() override;
    void ShowError(const std::string& message) override;
    bool AwaitInput(std::chrono::milliseconds limit) override;
    // The browser's prefers-reduced-motion as the page found it when it started the program.
    bool LessMotion() const override { return page_.LessMotion(); }
    // Carried to the page as they come: the runtime calls them only when what they say changes.
    void NamePicture(std::string_view name) override { page_.SendPictureName(name); }
    void DescribePicture(std::string_view description) override { page_.SendDescription(description); }
    void Announce(std::string_view announcement) override { page_.SendAnnouncement(announcement); }

    // The shortest time between two pictures sent to the page: a fast pace puts tens of
    // thousands a second, which the page's main thread could not even read, and a screen shows
    // at most a few hundred. A picture put sooner waits, the latest in place of the one before,
    // until that time has passed, at the latest in the busy wait or the pump that follow.
    static constexpr std::chrono::milliseconds PutInterval{4};

private:
    using Clock = std::chrono::steady_clock;

    void SendPut(int id);
    // Sends the picture held back once PutInterval has passed since the last one.
    void SendHeldBack();

    // Pixels of `width` x `height` client-area pixels at the page's scale, as the page takes them.
    std::vector<std::uint8_t> Canvas(int width, int height) const;

    PageLink page_;
    InputQueue queue_; // the page's input, taken by the pump, until it is handed on
    SurfaceLayout picture1_;
    int clientWidth_;
    int clientHeight_;
    int scale_;
    std::atomic<int> nextPictureId_{1};
    bool shown_ = false;
    PictureRef onShow_;
    std::optional<int> heldBack_; // the id of a picture put but not sent yet
    Clock::time_point lastSent_;
};

} // namespace kov::web
