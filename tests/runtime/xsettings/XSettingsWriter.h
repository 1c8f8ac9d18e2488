#pragma once
// The _XSETTINGS_SETTINGS property as a desktop's settings manager writes it, for the tests of
// its reader and for the end-to-end tests' own settings manager.

#include <cstdint>
#include <string>
#include <vector>

namespace kov::test {

// Writes a _XSETTINGS_SETTINGS property as a settings manager does, field by field.
class SettingsWriter {
public:
    SettingsWriter(bool bigEndian, std::uint32_t count) : bigEndian_(bigEndian)
    {
        bytes_.push_back(bigEndian ? 1 : 0);
        bytes_.insert(bytes_.end(), 3, 0);
        Word(7, 4); // the serial
        Word(count, 4);
    }
    SettingsWriter& Integer(const std::string& name, std::int32_t value)
    {
        Head(0, name);
        Word(static_cast<std::uint32_t>(value), 4);
        return *this;
    }
    SettingsWriter& String(const std::string& name, const std::string& value)
    {
        Head(1, name);
        Word(static_cast<std::uint32_t>(value.size()), 4);
        Padded(value);
        return *this;
    }
    SettingsWriter& Colour(const std::string& name)
    {
        Head(2, name);
        for (int channel = 0; channel < 4; ++channel) {
            Word(0xffff, 2);
        }
        return *this;
    }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    void Head(std::uint8_t type, const std::string& name)
    {
        bytes_.push_back(type);
        bytes_.push_back(0);
        Word(static_cast<std::uint32_t>(name.size()), 2);
        Padded(name);
        Word(3, 4); // the serial of its last change
    }
    void Padded(const std::string& text)
    {
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        bytes_.insert(bytes_.end(), (4 - text.size() % 4) % 4, 0);
    }
    void Word(std::uint32_t value, int size)
    {
        for (int i = 0; i < size; ++i) {
            const int shift = 8 * (bigEndian_ ? size - 1 - i : i);
            bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    }

    bool bigEndian_;
    std::vector<std::uint8_t> bytes_;
};

} // namespace kov::test
