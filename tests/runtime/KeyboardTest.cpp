// Typed characters through xkbcommon, over two layouts that put the keys of the viewer's
// commands in different places.

#include "Keyboard.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace kov::test {
namespace {

// Keys in xkb's numbering: the evdev code + 8.
constexpr xkb_keycode_t Esc = 9, Digit7 = 16, Digit8 = 17, Minus = 20, Equal = 21, Backspace = 22, Tab = 23,
                        RightBracket = 35, Enter = 36, LetterA = 38, LeftShift = 50, Comma = 59, Dot = 60, Slash = 61,
                        KeypadAsterisk = 55 + 8, Space = 65, KeypadMinus = 74 + 8, KeypadPlus = 78 + 8,
                        KeypadEnter = 96 + 8, KeypadSlash = 98 + 8, LeftCtrl = 37, KeypadDot = 83 + 8;

// What a key press types: a character, or nothing.
using Character = std::optional<char32_t>;

struct KeyCase {
    const char* layout;
    xkb_keycode_t key;
    bool shift;
    Character typed;
};

void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.layout << " key " << c.key << (c.shift ? " with Shift" : "");
}

xkb_mod_mask_t ModifierMask(const Keyboard& keyboard, const char* name)
{
    return xkb_mod_mask_t{1} << xkb_keymap_mod_get_index(keyboard.Keymap(), name);
}

class KeyTranslation : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTranslation, GivesTheCharacterTheLayoutTypes)
{
    const KeyCase& c = GetParam();
    Keyboard keyboard = Keyboard::FromNames(c.layout);
    if (c.shift) {
        keyboard.UpdateModifiers(ModifierMask(keyboard, XKB_MOD_NAME_SHIFT), 0, 0, 0, 0, 0);
    }
    EXPECT_EQ(keyboard.Typed(c.key), c.typed);
}

INSTANTIATE_TEST_SUITE_P(
    UsAndGerman, KeyTranslation,
    ::testing::Values(
        // The viewer's command keys on a US keyboard.
        KeyCase{"us", Equal, true, Character{'+'}}, KeyCase{"us", Equal, false, Character{'='}},
        KeyCase{"us", KeypadPlus, false, Character{'+'}}, KeyCase{"us", Minus, false, Character{'-'}},
        KeyCase{"us", KeypadMinus, false, Character{'-'}}, KeyCase{"us", Slash, false, Character{'/'}},
        KeyCase{"us", KeypadSlash, false, Character{'/'}}, KeyCase{"us", Digit8, true, Character{'*'}},
        KeyCase{"us", KeypadAsterisk, false, Character{'*'}}, KeyCase{"us", Comma, false, Character{','}},
        KeyCase{"us", Dot, false, Character{'.'}}, KeyCase{"us", Space, false, Character{' '}},
        // The same characters sit elsewhere on a German keyboard.
        KeyCase{"de", RightBracket, false, Character{'+'}}, KeyCase{"de", RightBracket, true, Character{'*'}},
        KeyCase{"de", Slash, false, Character{'-'}}, KeyCase{"de", Digit7, true, Character{'/'}},
        KeyCase{"de", Digit7, false, Character{'7'}}, KeyCase{"de", KeypadPlus, false, Character{'+'}},
        KeyCase{"de", Minus, false, Character{0xdf}}, // sharp s, beside the zero
        // Control keys come from their symbols, whatever the layout and Shift.
        KeyCase{"us", Esc, false, Character{27}}, KeyCase{"de", Esc, true, Character{27}},
        KeyCase{"us", Enter, false, Character{13}}, KeyCase{"us", KeypadEnter, false, Character{13}},
        KeyCase{"de", Backspace, false, Character{8}}, KeyCase{"us", Tab, false, Character{9}},
        KeyCase{"us", Tab, true, Character{9}},
        // Letters keep their case; modifier keys type nothing.
        KeyCase{"us", LetterA, false, Character{'a'}}, KeyCase{"us", LetterA, true, Character{'A'}},
        KeyCase{"us", LeftShift, false, Character{}}, KeyCase{"de", LeftCtrl, false, Character{}}));

// With Num Lock on, the keypad's decimal key types the layout's decimal separator: a full stop
// on a US keyboard, a comma on a German one. Both are the viewer's keys, "." a step and "," a
// forward run.
TEST(Keyboard, TheKeypadsDecimalKeyTypesTheLayoutsSeparatorWithNumLockOn)
{
    const struct {
        const char* layout;
        char32_t typed;
    } layouts[] = {{"us", '.'}, {"de", ','}};
    for (const auto& [layout, typed] : layouts) {
        Keyboard keyboard = Keyboard::FromNames(layout);
        keyboard.UpdateModifiers(0, 0, ModifierMask(keyboard, XKB_MOD_NAME_NUM), 0, 0, 0);
        EXPECT_EQ(keyboard.Typed(KeypadDot), Character{typed}) << layout;
    }
}

TEST(Keyboard, ControlCombinationsTypeNothingAndModifiersReportsShiftCtrlAndAlt)
{
    Keyboard keyboard = Keyboard::FromNames("us");
    EXPECT_EQ(keyboard.Modifiers(), 0);
    keyboard.UpdateModifiers(ModifierMask(keyboard, XKB_MOD_NAME_CTRL), 0, 0, 0, 0, 0);
    EXPECT_EQ(keyboard.Typed(LetterA), Character{}); // Ctrl+A would be a control character
    EXPECT_EQ(keyboard.Typed(Esc), Character{27});
    EXPECT_EQ(keyboard.Modifiers(), 2);
    keyboard.UpdateModifiers(ModifierMask(keyboard, XKB_MOD_NAME_SHIFT) | ModifierMask(keyboard, XKB_MOD_NAME_ALT), 0,
                             0, 0, 0, 0);
    EXPECT_EQ(keyboard.Modifiers(), 1 | 4);
}

TEST(Keyboard, ALayoutChangeTakesEffectAtOnce)
{
    Keyboard keyboard = Keyboard::FromNames("us");
    EXPECT_EQ(keyboard.Typed(Slash), Character{'/'});
    Keyboard german = Keyboard::FromNames("de");
    XkbKeymapPtr keymap(xkb_keymap_ref(german.Keymap()));
    XkbStatePtr state(xkb_state_new(keymap.get()));
    keyboard.Replace(std::move(keymap), std::move(state));
    EXPECT_EQ(keyboard.Typed(Slash), Character{'-'});
}

TEST(Keyboard, CharactersBeyondSixteenBitsComeWhole)
{
    // A keymap whose only key types U+1F642.
    const char* keymapText = R"(xkb_keymap {
        xkb_keycodes { minimum = 8; maximum = 255; <K1> = 10; };
        xkb_types { include "basic" };
        xkb_compat { include "basic" };
        xkb_symbols { key <K1> { [ U1F642 ] }; };
    };)";
    const XkbContextPtr context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    XkbKeymapPtr keymap(
        xkb_keymap_new_from_string(context.get(), keymapText, XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
    ASSERT_TRUE(keymap);
    XkbStatePtr state(xkb_state_new(keymap.get()));
    const Keyboard keyboard(std::move(keymap), std::move(state));
    EXPECT_EQ(keyboard.Typed(10), Character{0x1f642});
    EXPECT_TRUE(keyboard.Repeats(10));
}

} // namespace
} // namespace kov::test
