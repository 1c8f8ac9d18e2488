// Typed characters through xkbcommon, over two layouts that put the keys of the viewer's
// commands in different places.

#include "Keyboard.h"

#include <gtest/gtest.h>

#include <ostream>

namespace kov::test {
namespace {

// Keys in xkb's numbering: the evdev code + 8.
constexpr xkb_keycode_t Esc = 9, Digit7 = 16, Digit8 = 17, Minus = 20, Equal = 21, Backspace = 22, Tab = 23,
                        RightBracket = 35, Enter = 36, LetterA = 38, LeftShift = 50, Comma = 59, Dot = 60,
                        Slash = 61, KeypadAsterisk = 55 + 8, Space = 65, KeypadMinus = 74 + 8, KeypadPlus = 78 + 8,
                        KeypadEnter = 96 + 8, KeypadSlash = 98 + 8, LeftCtrl = 37;

struct KeyCase {
    const char* layout;
    xkb_keycode_t key;
    bool shift;
    std::vector<std::uint16_t> typed;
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

using Units = std::vector<std::uint16_t>;

INSTANTIATE_TEST_SUITE_P(
    UsAndGerman, KeyTranslation,
    ::testing::Values(
        // The viewer's command keys on a US keyboard.
        KeyCase{"us", Equal, true, Units{'+'}}, KeyCase{"us", Equal, false, Units{'='}},
        KeyCase{"us", KeypadPlus, false, Units{'+'}}, KeyCase{"us", Minus, false, Units{'-'}},
        KeyCase{"us", KeypadMinus, false, Units{'-'}}, KeyCase{"us", Slash, false, Units{'/'}},
        KeyCase{"us", KeypadSlash, false, Units{'/'}}, KeyCase{"us", Digit8, true, Units{'*'}},
        KeyCase{"us", KeypadAsterisk, false, Units{'*'}}, KeyCase{"us", Comma, false, Units{','}},
        KeyCase{"us", Dot, false, Units{'.'}}, KeyCase{"us", Space, false, Units{' '}},
        // The same characters sit elsewhere on a German keyboard.
        KeyCase{"de", RightBracket, false, Units{'+'}}, KeyCase{"de", RightBracket, true, Units{'*'}},
        KeyCase{"de", Slash, false, Units{'-'}}, KeyCase{"de", Digit7, true, Units{'/'}},
        KeyCase{"de", Digit7, false, Units{'7'}}, KeyCase{"de", KeypadPlus, false, Units{'+'}},
        KeyCase{"de", Minus, false, Units{0xdf}}, // sharp s, beside the zero
        // Control keys come from their symbols, whatever the layout and Shift.
        KeyCase{"us", Esc, false, Units{27}}, KeyCase{"de", Esc, true, Units{27}},
        KeyCase{"us", Enter, false, Units{13}}, KeyCase{"us", KeypadEnter, false, Units{13}},
        KeyCase{"de", Backspace, false, Units{8}}, KeyCase{"us", Tab, false, Units{9}},
        KeyCase{"us", Tab, true, Units{9}},
        // Letters keep their case; modifier keys type nothing.
        KeyCase{"us", LetterA, false, Units{'a'}}, KeyCase{"us", LetterA, true, Units{'A'}},
        KeyCase{"us", LeftShift, false, Units{}}, KeyCase{"de", LeftCtrl, false, Units{}}));

TEST(Keyboard, ControlCombinationsTypeNothingAndShiftStateReportsTheModifiers)
{
    Keyboard keyboard = Keyboard::FromNames("us");
    EXPECT_EQ(keyboard.ShiftState(), 0);
    keyboard.UpdateModifiers(ModifierMask(keyboard, XKB_MOD_NAME_CTRL), 0, 0, 0, 0, 0);
    EXPECT_EQ(keyboard.Typed(LetterA), Units{}); // Ctrl+A would be a control character
    EXPECT_EQ(keyboard.Typed(Esc), Units{27});
    EXPECT_EQ(keyboard.ShiftState(), 2);
    keyboard.UpdateModifiers(ModifierMask(keyboard, XKB_MOD_NAME_SHIFT) | ModifierMask(keyboard, XKB_MOD_NAME_ALT), 0,
                             0, 0, 0, 0);
    EXPECT_EQ(keyboard.ShiftState(), 1 | 4);
}

TEST(Keyboard, ALayoutChangeTakesEffectAtOnce)
{
    Keyboard keyboard = Keyboard::FromNames("us");
    EXPECT_EQ(keyboard.Typed(Slash), Units{'/'});
    Keyboard german = Keyboard::FromNames("de");
    XkbKeymapPtr keymap(xkb_keymap_ref(german.Keymap()));
    XkbStatePtr state(xkb_state_new(keymap.get()));
    keyboard.Replace(std::move(keymap), std::move(state));
    EXPECT_EQ(keyboard.Typed(Slash), Units{'-'});
}

TEST(Keyboard, CharactersBeyondSixteenBitsAreTwoSurrogates)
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
    EXPECT_EQ(keyboard.Typed(10), (Units{0xd83d, 0xde42}));
    EXPECT_TRUE(keyboard.Repeats(10));
}

} // namespace
} // namespace kov::test
