/*
 * Writes a message as one line prefixed with "kov: ". Newline, carriage return and tab become \n,
 * \r and \t, and other control bytes become \x plus two lowercase hex digits, so the message
 * cannot break the line.
 */
#include "Report.h"

#include <array>

namespace kov {

std::string OneLine(std::string_view message)
{
    constexpr std::array<char, 16> Hex{'0', '1', '2', '3', '4', '5', '6', '7',
                                       '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    std::string line;
    line.reserve(message.size());
    for (const char character : message) {
        const auto code = static_cast<unsigned char>(character);
        if (character == '\n') {
            line += "\\n";
        } else if (character == '\r') {
            line += "\\r";
        } else if (character == '\t') {
            line += "\\t";
        } else if (code < 0x20 || code == 0x7f) {
            line += "\\x";
            // Byte 0x1b gives \x1b: the high nibble is 1 and the low nibble is b. Bytes from 0x80
            // up pass through unchanged.
            line += Hex[code >> 4];
            line += Hex[code & 0xf];
        } else {
            line += character;
        }
    }
    return line;
}

void Report(std::string_view message, std::FILE* stream)
{
    const std::string line = "kov: " + OneLine(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stream);
    // The flush makes the line appear at once, even on a buffered stream.
    std::fflush(stream);
}

} // namespace kov
