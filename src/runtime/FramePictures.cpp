/*
 * Makes one picture per embedded frame and publishes each through a promise; Holder waits on that
 * promise's shared future. Workers make file 1 at once. Every later file waits under restMutex_
 * until MakeTheRest or Stop changes rest_, and each worker's first waiting file also waits out
 * restDelay_. With no workers, MakeHere makes each picture on the calling thread the first time it
 * is asked for. Stop must come before the worker futures are waited on.
 */
#include "FramePictures.h"

#include "EmbeddedFrames.h"
#include "ProcessSetup.h"
#include "TerminationSignals.h"

#include <exception>

namespace kov {

namespace {

// The threads that make the pictures: none where the program has only one (the build says so).
constexpr int Workers = KOV_PICTURE_WORKERS;

} // namespace

FramePictures::FramePictures(PlatformWindow& window, const WindowLayout& layout, std::chrono::milliseconds restDelay)
    : made_(static_cast<std::size_t>(FrameCount)),
      restDelay_(restDelay),
      window_(window),
      madeHere_(static_cast<std::size_t>(FrameCount), false)
{
    for (const HolderLayout& holder : layout.holders) {
        holderFiles_.emplace(holder.name, holder.frameFile);
    }
    // The futures are taken before any worker starts. get_future may be called only once per
    // promise, and Make fulfils the promises from other threads.
    for (std::promise<PictureRef>& promise : made_) {
        pictures_.push_back(promise.get_future().share());
    }
    const TerminationSignalsBlocked blocked;
    try {
        for (int worker = 0; worker < Workers; ++worker) {
            workers_.push_back(std::async(std::launch::async, [this, &window, worker] { MakeShare(window, worker); }));
        }
    } catch (const std::exception& error) {
        // The workers that did start stop after file 1, so that unwinding can join them.
        Stop();
        throw RuntimeError(std::string("cannot start a thread to decode the pictures: ") + error.what());
    }
}

int FramePictures::WorkerThreads()
{
    return Workers;
}

// Stop comes first so that a worker still waiting for rest_ to leave Waiting returns; otherwise
// wait() below would block for good.
FramePictures::~FramePictures()
{
    Stop();
    for (std::future<void>& worker : workers_) {
        worker.wait();
    }
}

void FramePictures::Stop()
{
    {
        const std::lock_guard lock(restMutex_);
        rest_ = Rest::Stop;
    }
    restChanged_.notify_all();
}

void FramePictures::MakeTheRest() const
{
    {
        const std::lock_guard lock(restMutex_);
        // Only the first call acts. A later call, or one after Stop, leaves the state and the
        // deadline unchanged.
        if (rest_ != Rest::Waiting) {
            return;
        }
        restStart_ = std::chrono::steady_clock::now() + restDelay_;
        rest_ = Rest::Make;
    }
    restChanged_.notify_all();
}

void FramePictures::WaitForFirstPicture() const
{
    MakeHere(1);
    pictures_.front().wait();
}

void FramePictures::MakeHere(int file) const
{
    // The file is marked before Make so that a second request never fulfils the same promise
    // twice. Make fulfils it with a picture or with an error either way.
    if (Workers > 0 || madeHere_[static_cast<std::size_t>(file - 1)]) {
        return;
    }
    madeHere_[static_cast<std::size_t>(file - 1)] = true;
    Make(window_, decoderHere_, file);
}

void FramePictures::Make(PlatformWindow& window, std::optional<JpegDecoder>& decoder, int file) const
{
    std::promise<PictureRef>& promise = made_[static_cast<std::size_t>(file - 1)];
    // Every exception is stored in the promise, so whoever waits for this file always gets an
    // answer instead of hanging. A JpegError becomes a RuntimeError that names the file.
    try {
        if (!decoder) {
            decoder.emplace();
        }
        promise.set_value(window.MakePicture(EmbeddedFrame(file), *decoder));
    } catch (const JpegError& error) {
        promise.set_exception(
            std::make_exception_ptr(RuntimeError("picture " + std::to_string(file) + " of " +
                                                 std::to_string(FrameCount) + " cannot be shown: " + error.what())));
    } catch (...) {
        promise.set_exception(std::current_exception());
    }
}

void FramePictures::MakeShare(PlatformWindow& window, int worker)
{
    // Made with the first picture, inside its error handling: a decoder that cannot start fails
    // this worker's pictures, and whoever waits for them learns why.
    std::optional<JpegDecoder> decoder;
    for (int file = worker + 1; file <= FrameCount; file += Workers) {
        if (file > 1) {
            std::unique_lock lock(restMutex_);
            restChanged_.wait(lock, [this] { return rest_ != Rest::Waiting; });
            // With two workers this holds for file 2 (worker 1) and file 3 (worker 0), each
            // worker's first waiting file; later files skip the delay.
            if (file <= 1 + Workers) {
                MakeCallingThreadBatchWork();
                // The delay before the first of the rest; a stop ends it early.
                restChanged_.wait_until(lock, restStart_, [this] { return rest_ == Rest::Stop; });
            }
            if (rest_ == Rest::Stop) {
                return;
            }
        }
        Make(window, decoder, file);
    }
}

PictureRef FramePictures::Holder(std::string_view holderName, const std::function<bool()>& endRequested) const
{
    const auto holder = holderFiles_.find(holderName);
    // The range check keeps the index into pictures_ in bounds.
    if (holder == holderFiles_.end() || holder->second < 1 || holder->second > FrameCount) {
        throw RuntimeError("no picture holder named " + std::string(holderName));
    }
    // Holder 1's picture is already under way; asking for any other holder releases the rest.
    if (holder->second != 1) {
        MakeTheRest();
    }
    MakeHere(holder->second);
    const std::shared_future<PictureRef>& picture = pictures_[static_cast<std::size_t>(holder->second - 1)];
    // With endRequested, the wait goes in 1 ms slices so that a request to end returns nullptr
    // instead of blocking. Without it, get blocks.
    if (endRequested) {
        constexpr std::chrono::milliseconds Slice{1};
        while (picture.wait_for(Slice) != std::future_status::ready) {
            if (endRequested()) {
                return nullptr;
            }
        }
    }
    // get rethrows the error stored for a damaged picture.
    return picture.get();
}

} // namespace kov
