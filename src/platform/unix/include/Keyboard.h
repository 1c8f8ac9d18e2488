#pragma once
// Typed characters from key presses, through xkbcommon, for every back end: the keymap comes
// from the X server or the compositor, the modifier state from their notifications.

#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kov {

struct XkbContextDeleter {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct XkbKeymapDeleter {
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};
struct XkbStateDeleter {
    void operator()(xkb_state* state) const { xkb_state_unref(state); }
};
using XkbContextPtr = std::unique_ptr<xkb_context, XkbContextDeleter>;
using XkbKeymapPtr = std::unique_ptr<xkb_keymap, XkbKeymapDeleter>;
using XkbStatePtr = std::unique_ptr<xkb_state, XkbStateDeleter>;

// A new xkbcommon context that keeps quiet: what goes wrong is the program's to report, in its
// own one line. Null when xkbcommon cannot start.
XkbContextPtr NewQuietXkbContext();

class Keyboard {
public:
    // A keyboard with the given keymap and its state (both owned from now on).
    Keyboard(XkbKeymapPtr keymap, XkbStatePtr state);
    // A keyboard with a layout from the system's keyboard data (e.g. "us", "de"), as tests use.
    static Keyboard FromNames(const std::string& layout, const std::string& variant = "");

    // The character that a press of the key types (xkb's key numbering: X11's keycode, or the
    // evdev code + 8), in the current modifier state. Esc, Enter (also on the keypad), Backspace
    // and Tab give 27, 13, 8 and 9; other keys give the character the layout gives them, and
    // nothing for keys that type no character (or only a control character).
    std::optional<char32_t> Typed(xkb_keycode_t key) const;
    // Whether the keymap lets the key repeat while held.
    bool Repeats(xkb_keycode_t key) const;
    // The modifier keys in force as a bit set: 1 Shift, 2 Ctrl, 4 Alt.
    std::int16_t Modifiers() const;

    // A new modifier state, as the display reports it.
    void UpdateModifiers(xkb_mod_mask_t depressed, xkb_mod_mask_t latched, xkb_mod_mask_t locked,
                         xkb_layout_index_t depressedLayout, xkb_layout_index_t latchedLayout,
                         xkb_layout_index_t lockedLayout);
    // A new keymap (the layout or the keyboard changed), with its state.
    void Replace(XkbKeymapPtr keymap, XkbStatePtr state);

    xkb_keymap* Keymap() const { return keymap_.get(); }

private:
    XkbKeymapPtr keymap_;
    XkbStatePtr state_;
};

} // namespace kov
