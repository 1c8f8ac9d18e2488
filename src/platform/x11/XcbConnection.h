#pragma once
// The program's connection to the X server, and small owners for what XCB hands out: replies
// to free and resources (windows, graphics contexts, fonts) to release.

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

namespace kov::x11 {

// A reply or an error from XCB, freed with free() as XCB requires.
struct XcbFree {
    void operator()(void* memory) const { std::free(memory); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree>;

// A connection to the display in $DISPLAY and its default screen. XCB serialises requests
// from several threads itself, so the pictures can be made on worker threads over it.
class XcbConnection {
public:
    // Connects to the display named, or to $DISPLAY's without a name. Throws NoDisplay when no X
    // server answers.
    explicit XcbConnection(const char* display = nullptr);
    ~XcbConnection();
    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;

    xcb_connection_t* Get() const { return connection_; }
    const xcb_screen_t& Screen() const { return *screen_; }
    int ScreenNumber() const { return screenNumber_; }
    // True once the connection has broken (the server ended or cut us off).
    bool Broken() const { return xcb_connection_has_error(connection_) != 0; }
    // Whether a termination signal cuts a wait short (by TerminationRequested).
    enum class Interruption { ByTermination, None };
    // Waits until the server has handled every request sent before, at most limit long; false if
    // the connection has broken meanwhile or the server has not answered in time.
    bool Sync(std::chrono::milliseconds limit, Interruption interruption = Interruption::ByTermination) const;
    // Waits until the server has handled every request sent before, AnswerWait at most, so that
    // the answers to them are here; throws DisplayLost when it has gone or does not answer,
    // TerminationRequested on a termination signal. A server that does not answer is taken for
    // lost: the connection is cut, and every other wait on it ends at once.
    void AwaitAnswers() const;
    // Why the connection is broken: the server went, or it did not answer and was given up.
    const char* LostReason() const;
    // Takes a server that does not answer for lost: cuts the connection, so that every wait on
    // it ends at once, and says why from then on.
    void GiveUp() const;
    // Cuts the connection for a termination signal: every wait on it ends at once.
    void Cut() const;

private:
    xcb_connection_t* connection_;
    const xcb_screen_t* screen_ = nullptr;
    int screenNumber_ = 0;
    mutable std::atomic<bool> givenUp_{false};
};

// An X resource this program made (a window, a graphics context, a font), released through
// its XCB call when the owner goes.
template <auto Release>
class XcbResource {
public:
    XcbResource() = default;
    XcbResource(xcb_connection_t* connection, std::uint32_t id) : connection_(connection), id_(id) {}
    ~XcbResource() { Reset(); }
    XcbResource(XcbResource&& other) noexcept : connection_(other.connection_), id_(std::exchange(other.id_, 0)) {}
    XcbResource& operator=(XcbResource&& other) noexcept
    {
        if (this != &other) {
            Reset();
            connection_ = other.connection_;
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }

    std::uint32_t Id() const { return id_; }

private:
    void Reset()
    {
        if (id_ != 0) {
            Release(connection_, std::exchange(id_, 0));
        }
    }

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t id_ = 0;
};

using XcbWindow = XcbResource<&xcb_destroy_window>;
using XcbGc = XcbResource<&xcb_free_gc>;

} // namespace kov::x11
