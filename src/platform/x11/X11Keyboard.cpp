/*
 * Opens the X server's core keyboard through the XKB extension and keeps its keymap and modifier
 * state current. OpenDevice sets up XKB, finds the core keyboard's id, makes a context and reads
 * the keymap and state, throwing if any step fails; the private constructor takes that Device,
 * selects state, map and new-keyboard notifications and asks for detectable auto-repeat. Handle
 * filters events by XKB's first event code and the device id, feeds state changes straight into
 * the Keyboard and only reports map changes, which the caller answers by calling Reload.
 */
#include "X11Keyboard.h"

#include "PlatformWindow.h"
#include "RuntimeError.h"
#include "XcbConnection.h"
#include "XcbXkb.h"

#include <xkbcommon/xkbcommon-x11.h>

namespace kov::x11 {

namespace {

// The parts of the keymap whose change makes it stale.
constexpr std::uint16_t KeymapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                                      XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS |
                                      XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS |
                                      XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
// The parts of the state that decide what a key types.
constexpr std::uint16_t StateParts = XCB_XKB_STATE_PART_MODIFIER_BASE | XCB_XKB_STATE_PART_MODIFIER_LATCH |
                                     XCB_XKB_STATE_PART_MODIFIER_LOCK | XCB_XKB_STATE_PART_GROUP_BASE |
                                     XCB_XKB_STATE_PART_GROUP_LATCH | XCB_XKB_STATE_PART_GROUP_LOCK;

// What every XKB event starts with.
struct XkbEventHead {
    std::uint8_t responseType;
    // The XKB event subtype, in the byte where core events keep their detail; Handle switches on
    // it.
    std::uint8_t xkbType;
    std::uint16_t sequence;
    xcb_timestamp_t time;
    // Handle compares this with device_ so that events of other keyboards are ignored.
    std::uint8_t deviceId;
};

XkbKeymapPtr KeymapOf(xkb_context* context, xcb_connection_t* connection, std::int32_t device)
{
    // Yields an empty pointer when the keymap cannot be read; OpenDevice checks for it.
    return XkbKeymapPtr(xkb_x11_keymap_new_from_device(context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

XkbStatePtr StateOf(xkb_keymap* keymap, xcb_connection_t* connection, std::int32_t device)
{
    // With no keymap the server is not asked, so a failed keymap read in Reload hands two empty
    // pointers to Replace.
    return XkbStatePtr(keymap != nullptr ? xkb_x11_state_new_from_device(keymap, connection, device) : nullptr);
}

// The keyboard cannot be read: because the connection has broken, as its requests then all
// fail, or for the reason given.
[[noreturn]] void KeyboardUnreadable(const XcbConnection& connection, const char* reason)
{
    if (connection.Broken()) {
        throw DisplayLost(connection.LostReason());
    }
    throw RuntimeError(reason);
}

} // namespace

struct X11Keyboard::Device {
    XkbContextPtr context;
    std::uint8_t firstEvent = 0;
    std::int32_t id = -1;
    XkbKeymapPtr keymap;
    XkbStatePtr state;
};

X11Keyboard::Device X11Keyboard::OpenDevice(const XcbConnection& connection)
{
    xcb_connection_t* const xcb = connection.Get();
    Device device;
    // Fills firstEvent with the extension's base event code, which every XKB event carries as its
    // response type; zero means no XKB or one too old.
    if (xkb_x11_setup_xkb_extension(xcb, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &device.firstEvent,
                                    nullptr) == 0) {
        KeyboardUnreadable(connection, "the X server has no keyboard extension (XKB)");
    }
    // Negative when the server names no core keyboard.
    device.id = xkb_x11_get_core_keyboard_device_id(xcb);
    device.context = NewQuietXkbContext();
    if (device.id < 0 || !device.context) {
        KeyboardUnreadable(connection, "cannot read the X server's keyboard");
    }
    device.keymap = KeymapOf(device.context.get(), xcb, device.id);
    device.state = StateOf(device.keymap.get(), xcb, device.id);
    if (!device.keymap || !device.state) {
        KeyboardUnreadable(connection, "cannot read the X server's keyboard map");
    }
    return device;
}

X11Keyboard::X11Keyboard(const XcbConnection& connection) : X11Keyboard(connection.Get(), OpenDevice(connection))
{
}

X11Keyboard::X11Keyboard(xcb_connection_t* connection, Device device)
    : connection_(connection),
      context_(std::move(device.context)),
      firstEvent_(device.firstEvent),
      device_(device.id),
      keyboard_(std::move(device.keymap), std::move(device.state))
{
    // The id is known non-negative here, since OpenDevice rejected a negative one.
    const auto deviceSpec = static_cast<xcb_xkb_device_spec_t>(device_);
    xcb_xkb_select_events_details_t details{};
    // Each affect mask equals its detail mask, so exactly these details are selected: keycode
    // changes of a new keyboard, and the state parts that decide what a key types.
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.affectState = StateParts;
    details.stateDetails = StateParts;
    constexpr std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                                     XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    // Map notifications are selected only for the parts in KeymapParts.
    xcb_xkb_select_events_aux(connection_, deviceSpec, events, 0, 0, KeymapParts, KeymapParts, &details);
    // A held key then repeats as presses alone, without a release before each.
    constexpr std::uint32_t detectableRepeat = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    // Only the server's setting matters, so the reply is dropped without waiting.
    xcb_discard_reply(
        connection_,
        xcb_xkb_per_client_flags(connection_, deviceSpec, detectableRepeat, detectableRepeat, 0, 0, 0).sequence);
    // Selected now: until the server has these requests, no state change would reach us.
    xcb_flush(connection_);
}

bool X11Keyboard::Handle(const xcb_generic_event_t& event)
{
    // The mask strips the bit set on events sent by clients: with firstEvent 85, a sent event's
    // 213 masks back to 85.
    if ((event.response_type & 0x7f) != firstEvent_) {
        return false;
    }
    const auto& head = reinterpret_cast<const XkbEventHead&>(event);
    if (head.deviceId != device_) {
        return false;
    }
    switch (head.xkbType) {
    case XCB_XKB_STATE_NOTIFY: {
        const auto& state = reinterpret_cast<const xcb_xkb_state_notify_event_t&>(event);
        // Base and latched group are signed in the event and are cast to layout indices; the
        // locked group passes as it comes.
        keyboard_.UpdateModifiers(state.baseMods, state.latchedMods, state.lockedMods,
                                  static_cast<xkb_layout_index_t>(state.baseGroup),
                                  static_cast<xkb_layout_index_t>(state.latchedGroup), state.lockedGroup);
        break;
    }
    case XCB_XKB_NEW_KEYBOARD_NOTIFY:
    // No reading here: the reload takes many round trips, and the caller bounds it with its own
    // wait.
    case XCB_XKB_MAP_NOTIFY: return true;
    default: break;
    }
    return false;
}

void X11Keyboard::Reload()
{
    XkbKeymapPtr keymap = KeymapOf(context_.get(), connection_, device_);
    XkbStatePtr state = StateOf(keymap.get(), connection_, device_);
    keyboard_.Replace(std::move(keymap), std::move(state));
}

} // namespace kov::x11
