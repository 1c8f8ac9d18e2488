#pragma once
// The hidden holders' pictures, made from the embedded frame files on two worker threads while
// the window comes up. Worker w makes files w + 1, w + 1 + 2, ..., so file 1 (frame 0) comes
// first and the load is even; the others are made at the lowest priority, so that they do not
// hold up the window coming on the screen. Each picture is made once and shared from then on.

#include "FormRuntime.h"
#include "Layout.h"
#include "PlatformWindow.h"

#include <future>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kov {

class FramePictures {
public:
    // Starts the workers at once; they make the pictures with the window's MakePicture.
    FramePictures(PlatformWindow& window, const WindowLayout& layout);
    // Waits for the workers.
    ~FramePictures();
    FramePictures(const FramePictures&) = delete;
    FramePictures& operator=(const FramePictures&) = delete;

    // The picture the holder carries, waiting for it while it is still being made. Throws
    // RuntimeError for a holder that does not exist and for a damaged picture.
    PictureRef Holder(std::string_view holderName) const;

private:
    static constexpr int Workers = 2;

    void MakeShare(PlatformWindow& window, int worker);

    std::map<std::string, int, std::less<>> holderFiles_; // holder name -> embedded file number
    std::vector<std::promise<PictureRef>> made_;           // element i: file i + 1
    std::vector<std::shared_future<PictureRef>> pictures_;
    std::vector<std::future<void>> workers_; // last: destroyed (joined) first
};

} // namespace kov
