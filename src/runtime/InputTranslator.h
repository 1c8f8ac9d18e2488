#pragma once
// Turns SDL's input events into the surface's handler calls: one key press per typed character,
// clicks and double-clicks, and pointer moves in the surface's own scale.

#include "FormRuntime.h"
#include "Layout.h"

#include <SDL.h>

namespace kov {

class InputTranslator {
public:
    explicit InputTranslator(const WindowLayout& layout);

    // Raises the handler calls for one event; events that are not input are ignored.
    void Dispatch(const SDL_Event& event, FormEvents& form);

private:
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
};

} // namespace kov
