#pragma once
// What screen readers are told of the picture, on every platform: the rule from the window's
// motion state to words. The form host reads the state between pumps and hands the result to
// the platform window (PlatformWindow::DescribePicture, Announce), which carries it to its
// platform's accessibility interface.
//
// The picture's description says what is on show:
//   a frame held (a stop, a step)        "Frame 7 of 18: SENTENCE"
//   a run                                "Playing forward", "Playing backward" (the start-up run
//                                        plays forward)
//   scrub mode during a run              "Scrub mode: moving the pointer steps"
//   scrub mode on a held frame           "Frame 7 of 18: SENTENCE (scrub mode: moving the pointer
//                                        steps)"
//   the hold at a less-motion start      "Held: the system asks for less motion; + plays. Frame 1
//                                        of 18: SENTENCE", until the first change
// where N of "Frame N" counts from 1 (slot s is frame s + 1) and SENTENCE is the frame's own
// (EmbeddedDescription). It changes only when the state or the held frame changes, never with
// each frame of a run.
//
// A change that the user caused (input reached the handlers since the check before) is also
// announced, with the new description's words: at most one announcement every
// AnnouncementGap, and the latest wins, so a fast pointer in scrub mode is told the frame where it
// settles, once the gap is up, at a later check. A change that came by itself (the start-up run
// beginning) is not announced.

#include "MotionState.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kov {

class Narration {
public:
    using Clock = std::chrono::steady_clock;
    // The time the announcements are spaced by; the tests give one of their own.
    using Now = std::function<Clock::time_point()>;

    // The picture's name: what KOV is. It never changes.
    static constexpr std::string_view PictureName = "KOV: an assembly taken apart, 18 pictures, looping";
    // The least time between two announcements.
    static constexpr std::chrono::milliseconds AnnouncementGap{500};

    // What a check has to tell: the picture's new description, an announcement, both or neither.
    struct Said {
        std::optional<std::string> description;
        std::optional<std::string> announcement;
    };

    // lessMotion: the loop starts held, as the user asked the system for less motion.
    Narration(bool lessMotion, Now now);

    // The description now; before the first check, that of the start (the start-up run, or the
    // less-motion hold).
    const std::string& Description() const { return description_; }

    // A check between pumps: the motion state as the loop left it, and whether input reached the
    // handlers since the check before. A state whose request the loop has not acted on yet (the
    // loop acts on it before the next pump) tells nothing.
    Said Check(const MotionState& state, bool userActed);

private:
    // What is on show, as far as the words go.
    enum class Showing { Forward, Backward, Held, LessMotionHold, ScrubRun, ScrubHeld };
    struct Told {
        Showing showing;
        int slot; // of the frame held; 0 while a run goes
        bool operator==(const Told&) const = default;
    };

    static std::optional<Told> Telling(const MotionState& state);
    static std::string Words(Told told);

    Now now_;
    bool lessMotionHold_;
    Told told_;
    std::string description_;
    std::optional<std::string> pending_;
    std::optional<Clock::time_point> lastAnnouncement_;
};

} // namespace kov
