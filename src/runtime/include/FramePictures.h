#pragma once
// The hidden holders' pictures, made from the embedded frame files on two worker threads, or,
// where the program has one thread only (in a browser's Worker, with no shared memory), each on
// the calling thread when its holder is first asked for. With threads: file 1
// (frame 0) is made at once, so that the window can go up with it. The other 17 are made once a
// holder other than the first is asked for, that is while the loading sequence runs with frame
// 0 on the screen, and only after a short delay: the window manager and the display server
// (or compositor) are still putting the new window up then, on the same cores, and pictures
// decoded meanwhile would hold that up. Worker w makes files w + 1, w + 1 + 2, ..., so the load
// is even; files after the first are made as batch work. Each picture is made once
// and shared from then on.

#include "FormRuntime.h"
#include "PlatformWindow.h"
#include "WindowLayout.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kov {

class FramePictures {
public:
    // How long the other pictures wait after they are first asked for: frame 0 is then on its
    // way to the screen, and decoding beside the display server and the compositor (the window's
    // first Put waits for a compositor to draw it) would hold that up on the same cores.
    static constexpr std::chrono::milliseconds RestDelay{40};

    // The threads that make the pictures, each with its window's MakePicture at once: none where
    // the program has only one thread, which then makes each picture when it is first asked for.
    static int WorkerThreads();

    // Starts the workers at once; they make the pictures with the window's MakePicture. Throws
    // RuntimeError when a worker cannot be started. The workers never take SIGTERM or SIGINT.
    FramePictures(PlatformWindow& window, const WindowLayout& layout, std::chrono::milliseconds restDelay = RestDelay);
    // Stops the workers after the picture each is making.
    ~FramePictures();
    FramePictures(const FramePictures&) = delete;
    FramePictures& operator=(const FramePictures&) = delete;

    // Waits until file 1's picture is made, or has failed (which its holder then reports).
    void WaitForFirstPicture() const;

    // The picture the holder carries, waiting for it while it is still being made. Throws
    // RuntimeError for a holder that does not exist and for a damaged picture. With
    // endRequested, the wait asks it about once a millisecond, and gives up with null once it
    // says yes.
    PictureRef Holder(std::string_view holderName, const std::function<bool()>& endRequested = {}) const;

private:
    // What the workers do after file 1: wait, make the rest, or stop.
    enum class Rest { Waiting, Make, Stop };

    void Stop();
    void MakeShare(PlatformWindow& window, int worker);
    void MakeTheRest() const;
    // Makes file's picture with the decoder (made first if there is none), or keeps its error.
    void Make(PlatformWindow& window, std::optional<JpegDecoder>& decoder, int file) const;
    // Makes file's picture on the calling thread, where there are no workers, unless it is made.
    void MakeHere(int file) const;

    std::map<std::string, int, std::less<>> holderFiles_; // holder name -> embedded file number
    // Element i: file i + 1. Set by the workers, or, with none, by the const accessors.
    mutable std::vector<std::promise<PictureRef>> made_;
    std::vector<std::shared_future<PictureRef>> pictures_;
    std::chrono::milliseconds restDelay_;
    // With no workers: the window that makes the pictures, its decoder, and the files made.
    PlatformWindow& window_;
    mutable std::optional<JpegDecoder> decoderHere_;
    mutable std::vector<bool> madeHere_;
    // A mutex and a condition, not an atomic's wait: that one can miss its wake-up where the
    // platform has no futex (mingw-w64's GCC 12), and the workers would wait for ever.
    mutable std::mutex restMutex_;
    mutable std::condition_variable restChanged_;
    mutable Rest rest_ = Rest::Waiting;                       // guarded by restMutex_
    mutable std::chrono::steady_clock::time_point restStart_; // guarded by restMutex_
    std::vector<std::future<void>> workers_;                  // last: destroyed (joined) first
};

} // namespace kov
