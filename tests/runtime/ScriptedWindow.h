#pragma once
// The window in memory with a user that the test scripts: input queued by the test reaches the
// next pump, in order, as a display's would. What it shows, and what it tells screen readers,
// is the canvas's.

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
    void Put(const PictureRef& picture) override
    {
        ++puts_;
        canvas_.Put(picture);
    }
    void Pump(PlatformInput& input) override
    {
        canvas_.Pump(input);
        closeWaiting_ = false;
        // An event may end the program (by throwing): it is gone from the queue before it runs.
        while (!queued_.empty()) {
            const Event event = std::move(queued_.front());
            queued_.pop_front();
            event(input);
        }
    }
    // The script's input is in the window's queue already, but for a close request that comes
    // with a read (see CloseAtRead).
    bool ReadInput() noexcept override
    {
        ++reads_;
        if (reads_ == closeAtRead_) {
            putsBeforeClose_ = puts_;
            queued_.push_back([](PlatformInput& input) { input.CloseRequested(); });
            closeWaiting_ = true;
        }
        return closeWaiting_;
    }
    void Hide() override { canvas_.Hide(); }
    void NamePicture(std::string_view name) override { canvas_.NamePicture(name); }
    void DescribePicture(std::string_view description) override { canvas_.DescribePicture(description); }
    void Announce(std::string_view announcement) override { canvas_.Announce(announcement); }
    bool LessMotion() const override { return lessMotion; }

    // Whether the user has asked the desktop for less motion, as the script says.
    bool lessMotion = false;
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
    // A close request that the read'th ReadInput finds (counting from 1), as a display sends
    // one while the program waits.
    void CloseAtRead(int read) { closeAtRead_ = read; }
    // The reads of input so far, and the pictures put: in all, and before the close was read.
    int Reads() const { return reads_; }
    int Puts() const { return puts_; }
    int PutsBeforeClose() const { return putsBeforeClose_; }

    MemoryWindow& Canvas() { return canvas_; }
    const MemoryWindow& Canvas() const { return canvas_; }

private:
    MemoryWindow canvas_;
    std::deque<Event> queued_;
    std::deque<Event> later_;
    int reads_ = 0;
    int closeAtRead_ = 0;
    bool closeWaiting_ = false;
    int puts_ = 0;
    int putsBeforeClose_ = -1;
};

} // namespace kov::test
