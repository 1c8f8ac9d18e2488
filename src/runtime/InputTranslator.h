#pragma once
// Turns SDL's input events into the surface's handler calls: one key press per typed character,
// clicks and double-clicks, and pointer moves in the surface's own scale.

#include "ClickCounter.h"
#include "FormRuntime.h"
#include "Layout.h"

#include <SDL.h>

#include <optional>

namespace kov {

class InputTranslator {
public:
    explicit InputTranslator(const WindowLayout& layout);

    // Raises the handler calls for one event; events that are not input are ignored.
    void Dispatch(const SDL_Event& event, FormEvents& form);

private:
    void OnWindowSystemEvent(const SDL_SysWMmsg* message);
    void OnText(const char* utf8, FormEvents& form);
    void OnKeyDown(const SDL_KeyboardEvent& key, FormEvents& form);
    void OnButtonDown(const SDL_MouseButtonEvent& button, FormEvents& form);
    void OnButtonUp(const SDL_MouseButtonEvent& button, FormEvents& form);
    void OnMotion(const SDL_MouseMotionEvent& motion, FormEvents& form);

    SurfaceLayout picture1_;
    int clientWidth_;
    int clientHeight_;
    bool leftPressedOnPicture_ = false;
    bool pressWasDoubleClick_ = false;
    // Double-clicks are told by the time each press happened, not by when the viewer read it:
    // the viewer pumps events once per frame, and a slow pace would make two clicks a second
    // apart arrive together. On X11 the server's timestamp of the press is used.
    ClickCounter clicks_;
    std::optional<Uint32> serverPressTime_;
};

} // namespace kov
