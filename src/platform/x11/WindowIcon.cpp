/*
 * Exposes the icon words that are linked in as a C array, as a read-only span.
 */
#include "WindowIcon.h"

extern "C" {
extern const std::uint32_t kov_embedded_icon[];
extern const std::uint32_t kov_embedded_icon_words;
}

namespace kov::x11 {

std::span<const std::uint32_t> WindowIconWords()
{
    return {kov_embedded_icon, kov_embedded_icon_words};
}

} // namespace kov::x11
