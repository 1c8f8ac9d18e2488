// kov_startup: the time from starting a picture viewer to its first picture being fully on
// screen, seen from outside on the X display ($DISPLAY), and the viewer's peak resident memory.
//
//   kov_startup [--runs N] [--tolerance T] [--window ID] --picture FILE.jpg... -- COMMAND [ARGUMENT...]
//   kov_startup PATH-TO-KOV [RUNS]
//
// Each run starts COMMAND, waits for its top-level window (a client in the window manager's
// _NET_CLIENT_LIST whose _NET_WM_PID is the started process), reads the window's whole inside
// back about every millisecond until one of the pictures (decoded with JpegDecoder) is in it in
// full at any position, every colour channel within T of the decoded value (default 0: exact),
// then reads the process's VmHWM and ends it with SIGTERM. Each run prints which picture it saw.
// With --window, the given X window is read back instead of the program's own (a Wayland
// compositor's output window, when COMMAND is a Wayland client shown in it); each run then
// starts only once none of the pictures is in it any more (the last run's may linger there).
// The second form measures kov with its own frame 0 or frame 1, exactly: kov steps to frame 1
// as soon as it has loaded its other frames, some 40 ms after frame 0 is up, so a poll can miss
// frame 0.

#include "PictureSearch.h"
#include "XScreen.h"

#include "EmbeddedFrames.h"
#include "JpegDecoder.h"
#include "NativeWindow.h"
#include "Process.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kov::bench {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int DefaultRuns = 20;
constexpr auto PollPeriod = 1ms;
constexpr auto RunTimeout = 20s;
constexpr auto StopGrace = 5s;
constexpr auto StaleTimeout = 5s;
constexpr double MiB = 1024.0 * 1024.0;

using test::Process;

// The peak resident set of a running process (VmHWM), in bytes; nullopt once it is gone.
std::optional<long> PeakResidentBytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            long kib = 0;
            status >> kib;
            return kib * 1024;
        }
        status.ignore(4096, '\n');
    }
    return std::nullopt;
}

// Stops the program as a user would (SIGTERM), killing it only if it does not end within the
// grace period; its exit status, or -(signal) if a signal ended it.
// The display variables as this program has them, for the program it measures.
std::vector<std::string> DisplayEnvironment()
{
    std::vector<std::string> environment;
    for (const char* variable : kov::DisplayVariables()) {
        if (const char* value = std::getenv(variable)) {
            environment.push_back(std::string(variable) + "=" + value);
        }
    }
    return environment;
}

int Stop(Process& program)
{
    if (program.Running()) {
        program.Signal(SIGTERM);
    }
    if (const auto status = program.WaitFor(StopGrace)) {
        return *status;
    }
    program.Signal(SIGKILL);
    return program.WaitFor(StopGrace).value_or(-SIGKILL);
}

struct Picture {
    std::string name;
    std::vector<unsigned char> jpeg;
};

struct Settings {
    std::vector<std::string> command;
    std::vector<Picture> pictures; // any one of them counts
    int runs = DefaultRuns;
    int tolerance = 0;
    std::optional<Window> window; // read back instead of the program's own window
};

struct Run {
    double milliseconds;
    double peakMiB;
    std::size_t picture; // which of the pictures was seen
    Offset at;
};

std::string ProgramName(const Settings& settings)
{
    const std::string& path = settings.command.front();
    return path.substr(path.find_last_of('/') + 1);
}

struct Sighting {
    std::size_t picture; // which of the pictures
    Offset at;
};

// The first of the pictures that is in the read-back image in full, if any.
std::optional<Sighting> Search(const ImagePtr& image, const std::vector<PictureSearch>& searches)
{
    if (!image || image->bits_per_pixel != 32) {
        return std::nullopt;
    }
    const PixelView view{reinterpret_cast<const std::uint8_t*>(image->data), image->width, image->height,
                         static_cast<std::size_t>(image->bytes_per_line)};
    for (std::size_t each = 0; each < searches.size(); ++each) {
        if (const std::optional<Offset> at = searches[each].Find(view)) {
            return Sighting{each, *at};
        }
    }
    return std::nullopt;
}

// A window given with --window outlives the runs (a compositor's output): what the last run's
// program showed may stay on it for a while after the program has ended, and would be found at
// once. Waits until it has gone.
void WaitUntilNoPictureShows(const XScreen& screen, Window window, const std::vector<PictureSearch>& searches)
{
    const Clock::time_point deadline = Clock::now() + StaleTimeout;
    while (Search(screen.Grab(window), searches)) {
        if (Clock::now() > deadline) {
            throw std::runtime_error("a picture is still on screen 5 s after the last program ended");
        }
        std::this_thread::sleep_for(PollPeriod);
    }
}

// Polls until a picture is there; the time counts from just before the program is started to
// the end of the read-back that first showed the picture in full (the search comes after).
Run MeasureOnce(const XScreen& screen, const Settings& settings, const std::vector<PictureSearch>& searches)
{
    if (settings.window) {
        WaitUntilNoPictureShows(screen, *settings.window, searches);
    }
    const Clock::time_point start = Clock::now();
    // stdin and stdout on /dev/null, stderr shared with ours; on the display this runs on (a
    // started program gets no display variable it is not given)
    Process child(settings.command, DisplayEnvironment());
    std::optional<Window> window = settings.window;
    std::optional<Sighting> found;
    Clock::time_point readBack = start;
    Clock::time_point next = start;
    while (!found) {
        if (!child.Running()) {
            throw std::runtime_error(ProgramName(settings) + " ended before its first picture was on screen");
        }
        if (Clock::now() - start > RunTimeout) {
            throw std::runtime_error("no picture on screen within 20 s");
        }
        if (!window) {
            window = screen.ClientOf(child.Pid());
        }
        if (window) {
            const ImagePtr image = screen.Grab(*window);
            readBack = Clock::now();
            found = Search(image, searches);
        }
        if (!found) {
            next = std::max(next + PollPeriod, Clock::now());
            std::this_thread::sleep_until(next);
        }
    }
    const double milliseconds = std::chrono::duration<double, std::milli>(readBack - start).count();
    const std::optional<long> peak = PeakResidentBytes(child.Pid());
    // On SIGTERM kov ends with status 0, feh with 128 + SIGTERM, nsxiv by the signal itself.
    const int status = Stop(child);
    if (status != 0 && status != 128 + SIGTERM && status != -SIGTERM) {
        std::fprintf(stderr, "kov_startup: %s ended with status %d after SIGTERM\n", ProgramName(settings).c_str(),
                     status);
    }
    return {milliseconds, peak ? static_cast<double>(*peak) / MiB : 0.0, found->picture, found->at};
}

double Median(std::vector<double> values)
{
    std::ranges::sort(values);
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

void Measure(const Settings& settings)
{
    XScreen screen;
    const ScreenOrder order = screen.Order();
    std::vector<PictureSearch> searches;
    JpegDecoder decoder;
    for (const Picture& picture : settings.pictures) {
        searches.emplace_back(decoder.Decode(picture.jpeg, order.layout), order.padByte, settings.tolerance);
    }
    std::vector<double> times;
    std::vector<double> peaks;
    for (int run = 1; run <= settings.runs; ++run) {
        const Run result = MeasureOnce(screen, settings, searches);
        std::printf("run %2d: %s after %7.1f ms at (%d,%d), peak RSS %.1f MiB\n", run,
                    settings.pictures[result.picture].name.c_str(), result.milliseconds, result.at.x, result.at.y,
                    result.peakMiB);
        std::fflush(stdout);
        times.push_back(result.milliseconds);
        peaks.push_back(result.peakMiB);
    }
    std::printf("start-up to first picture (%d runs): median %.1f ms, min %.1f ms, max %.1f ms\n", settings.runs,
                Median(times), std::ranges::min(times), std::ranges::max(times));
    std::printf("peak RSS of %s: median %.1f MiB, min %.1f MiB, max %.1f MiB\n", ProgramName(settings).c_str(),
                Median(peaks), std::ranges::min(peaks), std::ranges::max(peaks));
}

int NumberArgument(std::string_view text, std::string_view name, int least)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < least) {
        throw std::invalid_argument(std::string(name) + " must be a whole number from " + std::to_string(least));
    }
    return value;
}

std::vector<unsigned char> FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// PATH-TO-KOV [RUNS]: kov's frame 0 or frame 1, exactly.
Settings KovSettings(const std::vector<std::string_view>& arguments)
{
    if (arguments.empty() || arguments.size() > 2) {
        throw std::invalid_argument("expected PATH-TO-KOV [RUNS]");
    }
    Settings settings;
    settings.command = {std::string(arguments[0])};
    for (int file = 1; file <= 2; ++file) {
        const std::span<const unsigned char> frame = EmbeddedFrame(file);
        settings.pictures.push_back({"frame " + std::to_string(file - 1), {frame.begin(), frame.end()}});
    }
    if (arguments.size() == 2) {
        settings.runs = NumberArgument(arguments[1], "RUNS", 1);
    }
    return settings;
}

Settings ParseSettings(const std::vector<std::string_view>& arguments)
{
    if (arguments.empty() || !arguments[0].starts_with("--")) {
        return KovSettings(arguments);
    }
    Settings settings;
    auto argument = arguments.begin();
    for (; argument != arguments.end() && *argument != "--"; ++argument) {
        const std::string_view option = *argument;
        if (++argument == arguments.end()) {
            throw std::invalid_argument(std::string(option) + " needs a value");
        }
        if (option == "--runs") {
            settings.runs = NumberArgument(*argument, "--runs", 1);
        } else if (option == "--tolerance") {
            settings.tolerance = NumberArgument(*argument, "--tolerance", 0);
        } else if (option == "--window") {
            settings.window = static_cast<Window>(NumberArgument(*argument, "--window", 1));
        } else if (option == "--picture") {
            const std::string path(*argument);
            settings.pictures.push_back({path.substr(path.find_last_of('/') + 1), FileBytes(path)});
        } else {
            throw std::invalid_argument("unknown option " + std::string(option));
        }
    }
    if (argument != arguments.end()) {
        settings.command.assign(std::next(argument), arguments.end());
    }
    if (settings.pictures.empty() || settings.command.empty()) {
        throw std::invalid_argument("expected at least one --picture and a COMMAND after --");
    }
    return settings;
}

} // namespace

} // namespace kov::bench

int main(int argc, char** argv)
{
    try {
        const std::vector<std::string_view> arguments(argv + 1, argv + argc);
        kov::bench::Measure(kov::bench::ParseSettings(arguments));
    } catch (const std::invalid_argument& error) {
        std::fprintf(
            stderr,
            "kov_startup: %s\n"
            "usage: %s [--runs N] [--tolerance T] [--window ID] --picture FILE.jpg... -- COMMAND [ARGUMENT...]\n"
            "       %s PATH-TO-KOV [RUNS]\n"
            "(on $DISPLAY with a window manager; WAYLAND_DISPLAY unset for kov)\n",
            error.what(), argv[0], argv[0]);
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kov_startup: %s\n", error.what());
        return 1;
    }
    return 0;
}
