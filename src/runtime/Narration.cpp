#include "Narration.h"

#include "EmbeddedFrames.h"
#include "WindowLayout.h"

#include <utility>

namespace kov {

Narration::Narration(bool lessMotion, Now now)
    : now_(std::move(now)),
      lessMotionHold_(lessMotion),
      told_(lessMotion ? Told{Showing::LessMotionHold, 0} : Told{Showing::Forward, 0}),
      description_(Words(told_))
{
}

// Between pumps the loop has acted on every request, so n is 1 (a run) or 0 (a hold); a request
// still in n (a handler ran during the frames' loading, before the loop) is left for later.
std::optional<Narration::Told> Narration::Telling(const MotionState& state)
{
    if (state.n != 0 && state.n != 1) {
        return std::nullopt;
    }
    const bool held = state.n == 0;
    if (state.nm != 0) {
        return held ? Told{Showing::ScrubHeld, state.l} : Told{Showing::ScrubRun, 0};
    }
    if (held) {
        return Told{Showing::Held, state.l};
    }
    return Told{state.m == 1 ? Showing::Backward : Showing::Forward, 0};
}

std::string Narration::Words(Told told)
{
    const auto frame = [&told] {
        return "Frame " + std::to_string(told.slot + 1) + " of " + std::to_string(FrameCount) + ": " +
               std::string(EmbeddedDescription(told.slot + 1));
    };
    switch (told.showing) {
    case Showing::Forward: return "Playing forward";
    case Showing::Backward: return "Playing backward";
    case Showing::Held: return frame();
    case Showing::LessMotionHold: return "Held: the system asks for less motion; + plays. " + frame();
    case Showing::ScrubRun: return "Scrub mode: moving the pointer steps";
    case Showing::ScrubHeld: return frame() + " (scrub mode: moving the pointer steps)";
    }
    return {};
}

Narration::Said Narration::Check(const MotionState& state, bool userActed)
{
    Said said;
    std::optional<Told> told = Telling(state);
    if (told && lessMotionHold_) {
        // The less-motion start is told as such until the first change from it.
        if (*told == Told{Showing::Held, 0}) {
            told = Told{Showing::LessMotionHold, 0};
        } else {
            lessMotionHold_ = false;
        }
    }
    if (told && *told != told_) {
        told_ = *told;
        description_ = Words(told_);
        said.description = description_;
        // The latest change is the one to announce; a change that came by itself voids one
        // still waiting, which no longer says what is on show.
        if (userActed) {
            pending_ = description_;
        } else {
            pending_.reset();
        }
    }
    if (pending_) {
        const Clock::time_point now = now_();
        if (!lastAnnouncement_ || now - *lastAnnouncement_ >= AnnouncementGap) {
            said.announcement = std::move(pending_);
            pending_.reset();
            lastAnnouncement_ = now;
        }
    }
    return said;
}

} // namespace kov
