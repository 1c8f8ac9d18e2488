#pragma once
// The window in memory with a user that the test scripts: input queued by the test reaches the
// next pump, in order, as a display's would. What it shows is the canvas's.

#include "MemoryWindow.h"

#include <deque>
#include <functional>
#include <utility>

namespace kov::test {

class ScriptedWindow final : public PlatformWindow {
public:
    explicit ScriptedWindow(const WindowLayout& layout) : canvas_(layout) {}

    PictureRef MakePicture(std::span<const unsigned char> jpeg, JpegDecoder& decoder) override
    {
        return canvas_.MakePicture(jpeg, decoder);
    }
    void Show() override { canvas_.Show(); }
    void Put(const PictureRef& picture) override { canvas_.Put(picture); }
    void Pump(PlatformInput& input) override
    {
        canvas_.Pump(input);
        // An event may end the program (by throwing): it is gone from the queue before it runs.
        while (!queued_.empty()) {
            const Event event = std::move(queued_.front());
            queued_.pop_front();
            event(input);
        }
    }
    // The script's input is in the window's queue already.
    void ReadInput() noexcept override {}
    void Hide() override { canvas_.Hide(); }
    void ShowError(const std::string& message) override { canvas_.ShowError(message); }
    // The script is all the user there is: once it has run out, nothing more comes.
    bool AwaitInput(std::chrono::milliseconds /*limit*/) override
    {
        if (queued_.empty() && !later_.empty()) {
            queued_.push_back(std::move(later_.front()));
            later_.pop_front();
        }
        return !queued_.empty();
    }

    // Input for the next pump.
    using Event = std::function<void(PlatformInput&)>;
    void Queue(Event event) { queued_.push_back(std::move(event)); }
    // Input after a pause: each arrives with a wait for input, one at a time.
    void QueueAfterAPause(Event event) { later_.push_back(std::move(event)); }
    // The input not yet delivered.
    std::size_t Pending() const { return queued_.size() + later_.size(); }

    MemoryWindow& Canvas() { return canvas_; }
    const MemoryWindow& Canvas() const { return canvas_; }

private:
    MemoryWindow canvas_;
    std::deque<Event> queued_;
    std::deque<Event> later_;
};

} // namespace kov::test
