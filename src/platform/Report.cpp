/*
 * Writes one line to the stream: "kov: ", then the parts run together, then a newline, flushed at
 * once. Control characters are escaped, so a message always stays on one line.
 */
#include "Report.h"

namespace kov {

namespace {

void PutEscaped(std::FILE* stream, std::string_view text)
{
    constexpr std::string_view Hex = "0123456789abcdef";
    for (const char character : text) {
        const auto code = static_cast<unsigned char>(character);
        if (character == '\n') {
            std::fputs("\\n", stream);
        } else if (character == '\r') {
            std::fputs("\\r", stream);
        } else if (character == '\t') {
            std::fputs("\\t", stream);
        } else if (code < 0x20 || code == 0x7f) {
            // For example, code 0x07 gives Hex[0] and Hex[7], which prints as \x07.
            const char escape[] = {'\\', 'x', Hex[code >> 4], Hex[code & 0xf], '\0'};
            std::fputs(escape, stream);
        } else {
            std::fputc(character, stream);
        }
    }
}

} // namespace

// noexcept, since only C stream calls run here; a failed write is not reported.
void Report(std::FILE* stream, std::initializer_list<std::string_view> parts) noexcept
{
    std::fputs("kov: ", stream);
    for (const std::string_view part : parts) {
        PutEscaped(stream, part);
    }
    std::fputc('\n', stream);
    std::fflush(stream);
}

} // namespace kov
