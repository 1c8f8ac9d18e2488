// kov_startup: the time from starting the real kov to its first frame being fully on screen,
// seen from outside on the X display ($DISPLAY), and kov's peak resident memory.
//
//   kov_startup PATH-TO-KOV [RUNS]
//
// Each run starts kov, looks for its window (by _NET_WM_PID and a title starting "KOV "), reads
// the window's inner area back about every millisecond until it equals frame 0 or frame 1 pixel
// for pixel, reads kov's VmHWM, and ends kov with SIGTERM.

#include "Child.h"
#include "XScreen.h"

#include "EmbeddedFrames.h"
#include "JpegDecoder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kov::bench {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int InnerLeft = 2;
constexpr int InnerTop = 2;
constexpr int FrameWidth = 512;
constexpr int FrameHeight = 384;
constexpr auto PollPeriod = 1ms;
constexpr auto RunTimeout = 20s;
constexpr auto StopGrace = 5s;
constexpr double MiB = 1024.0 * 1024.0;

// How a 32-bit pixel of the read-back image lies in memory, and which byte is padding.
struct ScreenOrder {
    PixelLayout layout;
    int padByte;
};

ScreenOrder OrderOf(const XImage& image)
{
    if (image.bits_per_pixel != 32) {
        throw std::runtime_error("the screen is not 32 bits a pixel");
    }
    const bool lsbFirst = image.byte_order == LSBFirst;
    if (image.red_mask == 0xff0000 && image.blue_mask == 0xff) {
        return lsbFirst ? ScreenOrder{PixelLayout::BGRX, 3} : ScreenOrder{PixelLayout::XRGB, 0};
    }
    if (image.red_mask == 0xff && image.blue_mask == 0xff0000) {
        return lsbFirst ? ScreenOrder{PixelLayout::RGBX, 3} : ScreenOrder{PixelLayout::XBGR, 0};
    }
    throw std::runtime_error("unknown screen pixel order");
}

// The frames that may be on show first: frame 0 (file 1), or frame 1 (file 2) once playback
// has taken its first step.
class FirstFrames {
public:
    explicit FirstFrames(const XImage& sample) : order_(OrderOf(sample))
    {
        JpegDecoder decoder;
        for (int file = 1; file <= 2; ++file) {
            frames_[static_cast<std::size_t>(file - 1)] = decoder.Decode(EmbeddedFrame(file), order_.layout);
        }
    }

    bool Shown(const XImage& image) const
    {
        return std::ranges::any_of(frames_, [&](const DecodedImage& frame) { return Equal(image, frame); });
    }

private:
    bool Equal(const XImage& image, const DecodedImage& frame) const
    {
        if (image.width != FrameWidth || image.height != FrameHeight || frame.width != FrameWidth ||
            frame.height != FrameHeight) {
            return false;
        }
        for (int y = 0; y < FrameHeight; ++y) {
            const auto* screen = reinterpret_cast<const unsigned char*>(image.data) + y * image.bytes_per_line;
            const unsigned char* expected = frame.pixels.get() + y * FrameWidth * 4;
            for (int byte = 0; byte < FrameWidth * 4; ++byte) {
                if (byte % 4 != order_.padByte && screen[byte] != expected[byte]) {
                    return false;
                }
            }
        }
        return true;
    }

    ScreenOrder order_;
    std::array<DecodedImage, 2> frames_;
};

struct Run {
    double milliseconds;
    double peakMiB;
};

// Polls until the image is there; the time counts from just before kov is started to the end
// of the read-back that first showed the frame.
Run MeasureOnce(const XScreen& screen, const std::string& kov, std::optional<FirstFrames>& frames)
{
    const Clock::time_point start = Clock::now();
    Child child(kov);
    std::optional<Window> window;
    Clock::time_point next = start;
    for (;;) {
        if (child.Ended()) {
            throw std::runtime_error("kov ended before its first frame was on screen");
        }
        if (Clock::now() - start > RunTimeout) {
            throw std::runtime_error("no frame on screen within 20 s");
        }
        if (!window) {
            window = screen.FindWindow(child.Pid(), "KOV ");
        }
        if (window) {
            const ImagePtr image = screen.Grab(*window, InnerLeft, InnerTop, FrameWidth, FrameHeight);
            if (image && !frames) {
                frames.emplace(*image);
            }
            if (image && frames->Shown(*image)) {
                break;
            }
        }
        next = std::max(next + PollPeriod, Clock::now());
        std::this_thread::sleep_until(next);
    }
    const double milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const std::optional<long> peak = child.PeakResidentBytes();
    const int status = child.Stop(StopGrace);
    if (status != 0) {
        std::fprintf(stderr, "kov_startup: kov ended with status %d after SIGTERM\n", status);
    }
    return {milliseconds, peak ? static_cast<double>(*peak) / MiB : 0.0};
}

double Median(std::vector<double> values)
{
    std::ranges::sort(values);
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

int RunsArgument(std::string_view text)
{
    int runs = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), runs);
    if (error != std::errc{} || end != text.data() + text.size() || runs < 1) {
        throw std::invalid_argument("RUNS must be a positive whole number");
    }
    return runs;
}

void Measure(const std::string& kov, int runs)
{
    XScreen screen;
    std::optional<FirstFrames> frames;
    std::vector<double> times;
    std::vector<double> peaks;
    for (int run = 1; run <= runs; ++run) {
        const Run result = MeasureOnce(screen, kov, frames);
        std::printf("run %2d: first frame after %7.1f ms, peak RSS %.1f MiB\n", run, result.milliseconds,
                    result.peakMiB);
        std::fflush(stdout);
        times.push_back(result.milliseconds);
        peaks.push_back(result.peakMiB);
    }
    std::printf("start-up to first frame (%d runs): median %.1f ms, min %.1f ms, max %.1f ms\n", runs,
                Median(times), std::ranges::min(times), std::ranges::max(times));
    std::printf("peak RSS of kov: median %.1f MiB, max %.1f MiB\n", Median(peaks), std::ranges::max(peaks));
}

} // namespace

} // namespace kov::bench

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s PATH-TO-KOV [RUNS]   (on $DISPLAY, with SDL_VIDEODRIVER unset)\n", argv[0]);
        return 2;
    }
    try {
        kov::bench::Measure(argv[1], argc == 3 ? kov::bench::RunsArgument(argv[2]) : 20);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kov_startup: %s\n", error.what());
        return 1;
    }
    return 0;
}
