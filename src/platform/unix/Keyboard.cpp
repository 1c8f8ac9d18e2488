/*
 * Wraps an xkbcommon keymap and its state to turn key presses into typed characters, repeat flags
 * and a Shift/Ctrl/Alt bit set. A Keyboard is built either from a keymap and state passed in, or
 * by FromNames compiling a named layout through a context whose logging is silenced. Both paths
 * throw when a piece is missing. UpdateModifiers feeds the display's masks into the state that
 * Typed and Modifiers then read. Replace swaps keymap and state as a pair and ignores an
 * incomplete one.
 */
#include "Keyboard.h"

#include <cstdarg>
#include <stdexcept>

namespace kov {

namespace {

// Keys whose character comes from the key itself, whatever the modifiers.
std::uint16_t ControlCode(xkb_keysym_t symbol)
{
    // Typed checks this before asking xkb for the key's character, so these keysyms give their
    // code whatever that character would be; 0 means no such key, which Typed reads as false.
    switch (symbol) {
    case XKB_KEY_Escape: return 27;
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter: return 13;
    case XKB_KEY_BackSpace: return 8;
    case XKB_KEY_Tab:
    case XKB_KEY_ISO_Left_Tab: return 9;
    default: return 0;
    }
}

bool IsControlCharacter(std::uint32_t character)
{
    // C0 controls below 0x20, plus DEL and the C1 controls from 0x7f to 0x9f; Typed drops them, so
    // a modified key that xkb turns into a control code types nothing.
    return character < 0x20 || (character >= 0x7f && character < 0xa0);
}

} // namespace

Keyboard::Keyboard(XkbKeymapPtr keymap, XkbStatePtr state) : keymap_(std::move(keymap)), state_(std::move(state))
{
    // Typed, Repeats and Modifiers pass both pointers straight to xkb, so a keyboard is never
    // built without them.
    if (!keymap_ || !state_) {
        throw std::runtime_error("no keyboard map");
    }
}

XkbContextPtr NewQuietXkbContext()
{
    XkbContextPtr context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (context) {
        // A logger that does nothing replaces xkbcommon's default one, which writes to stderr.
        xkb_context_set_log_fn(context.get(), [](xkb_context*, xkb_log_level, const char*, va_list) {});
    }
    return context;
}

Keyboard Keyboard::FromNames(const std::string& layout, const std::string& variant)
{
    const XkbContextPtr context = NewQuietXkbContext();
    if (!context) {
        throw std::runtime_error("cannot start xkbcommon");
    }
    // Zero-initialised, so rules, model and options stay null and xkbcommon uses its defaults for
    // them.
    xkb_rule_names names{};
    names.layout = layout.c_str();
    names.variant = variant.c_str();
    // The keymap holds its own reference to the context, so the context can be released when this
    // function returns.
    XkbKeymapPtr keymap(xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap) {
        throw std::runtime_error("no keyboard layout " + layout);
    }
    // A null state here is refused by the constructor's check.
    XkbStatePtr state(xkb_state_new(keymap.get()));
    return Keyboard(std::move(keymap), std::move(state));
}

std::optional<char32_t> Keyboard::Typed(xkb_keycode_t key) const
{
    const xkb_keysym_t symbol = xkb_state_key_get_one_sym(state_.get(), key);
    if (const char32_t code = ControlCode(symbol)) {
        return code;
    }
    // xkb gives 0 when the key types no single character in the current state.
    const char32_t character = xkb_state_key_get_utf32(state_.get(), key);
    if (character == 0 || IsControlCharacter(character)) {
        return std::nullopt;
    }
    return character;
}

bool Keyboard::Repeats(xkb_keycode_t key) const
{
    return xkb_keymap_key_repeats(keymap_.get(), key) != 0;
}

std::int16_t Keyboard::Modifiers() const
{
    const auto active = [this](const char* name) {
        return xkb_state_mod_name_is_active(state_.get(), name, XKB_STATE_MODS_EFFECTIVE) > 0;
    };
    // Example: Shift and Alt held give 1 | 4 = 5.
    int state = 0;
    state |= active(XKB_MOD_NAME_SHIFT) ? 1 : 0;
    state |= active(XKB_MOD_NAME_CTRL) ? 2 : 0;
    state |= active(XKB_MOD_NAME_ALT) ? 4 : 0;
    return static_cast<std::int16_t>(state);
}

void Keyboard::UpdateModifiers(xkb_mod_mask_t depressed, xkb_mod_mask_t latched, xkb_mod_mask_t locked,
                               xkb_layout_index_t depressedLayout, xkb_layout_index_t latchedLayout,
                               xkb_layout_index_t lockedLayout)
{
    // Sets the state outright from the display's masks, rather than working modifiers out from key
    // presses.
    xkb_state_update_mask(state_.get(), depressed, latched, locked, depressedLayout, latchedLayout, lockedLayout);
}

void Keyboard::Replace(XkbKeymapPtr keymap, XkbStatePtr state)
{
    if (!keymap || !state) {
        return; // keep the keymap in force rather than lose the keyboard
    }
    keymap_ = std::move(keymap);
    state_ = std::move(state);
}

} // namespace kov
