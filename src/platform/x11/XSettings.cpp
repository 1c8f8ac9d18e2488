/*
 * Parses the settings that the screen's settings manager publishes over XSETTINGS and turns their
 * whole-number entries into double-click limits and a less-motion flag. ReadUserSettings finds the
 * manager's window as the selection's owner, reads that window's property in one request, and
 * hands its bytes to WholeNumberSettings. WholeNumberSettings walks them with SettingsReader in
 * the byte order the first byte declares. Any failure, from a missing atom to one malformed
 * setting, gives the default UserSettings rather than an error.
 */
#include "XSettings.h"

#include "XcbConnection.h"

#include <algorithm>
#include <string_view>

namespace kov::x11 {

namespace {

// The longest property read: a desktop's settings take a few kilobytes.
constexpr std::uint32_t MostPropertyWords = 256 * 1024;
// A distance beyond this is taken for a mistake, not for a user's choice.
constexpr std::int32_t WidestDoubleClickDistance = 1000;

// The type byte each setting opens with; any other value rejects the whole list.
enum SettingType : std::uint8_t { Integer = 0, String = 1, Colour = 2 };

// Reads the property's fields in the byte order it declares, never past its end.
class SettingsReader {
public:
    // The reader only views the bytes, which must outlive it; reading starts at the first byte,
    // little-endian until told otherwise.
    explicit SettingsReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    void SetBigEndian(bool bigEndian) { bigEndian_ = bigEndian; }
    bool Skip(std::size_t count)
    {
        // Each read checks its size against what is left before moving at_, so at_ never passes
        // the end and this subtraction cannot wrap.
        if (count > bytes_.size() - at_) {
            return false;
        }
        at_ += count;
        return true;
    }
    std::optional<std::uint8_t> Byte()
    {
        if (at_ >= bytes_.size()) {
            return std::nullopt;
        }
        return bytes_[at_++];
    }
    // Builds the value most significant byte first: little-endian bytes 01 02 with size 2 give
    // 0x02 at i = 0, then 0x0201.
    std::optional<std::uint32_t> Word(std::size_t size)
    {
        if (size > bytes_.size() - at_) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const std::size_t index = bigEndian_ ? i : size - 1 - i;
            value = (value << 8U) | bytes_[at_ + index];
        }
        at_ += size;
        return value;
    }
    std::optional<std::string> Text(std::size_t length)
    {
        if (length > bytes_.size() - at_) {
            return std::nullopt;
        }
        // The text is copied before its padding is skipped: length 5 skips 3 bytes, length 8 none,
        // and padding cut short fails the text.
        std::string text(reinterpret_cast<const char*>(bytes_.data() + at_), length);
        at_ += length;
        // Each text is padded to a multiple of four bytes.
        return Skip((4 - length % 4) % 4) ? std::optional(std::move(text)) : std::nullopt;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool bigEndian_ = false;
};

} // namespace

std::optional<std::map<std::string, std::int32_t>> WholeNumberSettings(std::span<const std::uint8_t> bytes)
{
    SettingsReader reader(bytes);
    const auto byteOrder = reader.Byte(); // 0 least significant byte first, 1 most
    if (!byteOrder || *byteOrder > 1) {
        return std::nullopt;
    }
    reader.SetBigEndian(*byteOrder == 1);
    // Three unused bytes and the list's serial, then the number of settings.
    const auto count = reader.Skip(3) && reader.Word(4) ? reader.Word(4) : std::nullopt;
    // A missing serial or count fails; a count of zero gives an empty map, not nullopt.
    if (!count) {
        return std::nullopt;
    }
    std::map<std::string, std::int32_t> settings;
    for (std::uint32_t setting = 0; setting < *count; ++setting) {
        const auto type = reader.Byte();
        // One unused byte, then a two-byte name length; each step runs only if the one before it
        // succeeded.
        const auto nameLength = reader.Skip(1) ? reader.Word(2) : std::nullopt;
        const auto name = nameLength ? reader.Text(*nameLength) : std::nullopt;
        if (!type || !name || !reader.Word(4)) { // the serial of its last change is not needed
            return std::nullopt;
        }
        switch (*type) {
        case Integer: {
            const auto value = reader.Word(4);
            if (!value) {
                return std::nullopt;
            }
            // A later setting of the same name replaces an earlier one; the word is read as two's
            // complement, so 0xFFFFFFFF gives -1.
            settings[*name] = static_cast<std::int32_t>(*value);
            break;
        }
        case String: {
            const auto length = reader.Word(4);
            if (!length || !reader.Text(*length)) {
                return std::nullopt;
            }
            break;
        }
        case Colour:
            if (!reader.Skip(8)) {
                return std::nullopt;
            }
            break;
        default: return std::nullopt;
        }
    }
    return settings;
}

// Each setting is checked on its own, so a time out of range still lets a good distance through.
DoubleClickLimits DoubleClickLimitsOf(const std::map<std::string, std::int32_t>& settings, int scale)
{
    DoubleClickLimits limits;
    if (const auto time = settings.find("Net/DoubleClickTime");
        time != settings.end() && time->second > 0 && time->second <= DoubleClickLimits::LongestSettingMs) {
        limits.milliseconds = static_cast<std::uint32_t>(time->second);
    }
    if (const auto distance = settings.find("Net/DoubleClickDistance");
        distance != settings.end() && distance->second >= 0 && distance->second <= WidestDoubleClickDistance) {
        // Integer division truncates, so 5 at scale 2 gives 2; a scale below 1 counts as 1, and
        // both axes get the same slop.
        limits.slopX = limits.slopY = distance->second / std::max(scale, 1);
    }
    return limits;
}

bool LessMotionOf(const std::map<std::string, std::int32_t>& settings)
{
    const auto animations = settings.find("Gtk/EnableAnimations");
    // Only a published 0 asks for less motion; any other value, or none, does not.
    return animations != settings.end() && animations->second == 0;
}

UserSettings ReadUserSettings(xcb_connection_t* connection, int screenNumber, int scale)
{
    const std::string selectionName = "_XSETTINGS_S" + std::to_string(screenNumber);
    constexpr std::string_view settingsName = "_XSETTINGS_SETTINGS";
    // Atoms that do not exist yet mean that no manager has ever run: they are not made.
    const auto selectionCookie = xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(selectionName.size()),
                                                 selectionName.data());
    const auto settingsCookie = xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(settingsName.size()),
                                                settingsName.data());
    // Both atom requests go out before either reply is awaited, so they share one round trip.
    const XcbReply<xcb_intern_atom_reply_t> selection(xcb_intern_atom_reply(connection, selectionCookie, nullptr));
    const XcbReply<xcb_intern_atom_reply_t> settingsAtom(xcb_intern_atom_reply(connection, settingsCookie, nullptr));
    if (!selection || selection->atom == XCB_NONE || !settingsAtom || settingsAtom->atom == XCB_NONE) {
        return {};
    }
    const XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection->atom), nullptr));
    if (!owner || owner->owner == XCB_NONE) {
        return {};
    }
    // The manager may go between the two requests: its window is then gone, and the read fails.
    const XcbReply<xcb_get_property_reply_t> property(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, owner->owner, settingsAtom->atom, settingsAtom->atom, 0, MostPropertyWords),
        nullptr));
    // Data not in 8-bit format, or longer than the MostPropertyWords four-byte units asked for,
    // gives the defaults rather than a list cut short.
    if (!property || property->format != 8 || property->bytes_after != 0) {
        return {};
    }
    const auto settings = WholeNumberSettings(
        {static_cast<const std::uint8_t*>(xcb_get_property_value(property.get())),
         static_cast<std::size_t>(xcb_get_property_value_length(property.get()))});
    if (!settings) {
        return {};
    }
    return {DoubleClickLimitsOf(*settings, scale), LessMotionOf(*settings)};
}

} // namespace kov::x11
