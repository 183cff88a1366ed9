/*
 * Turns a premultiplied ARGB word back into straight alpha.
 */
#include "base/Pixels.h"

#include <algorithm>

namespace kovrin {

std::uint32_t Unpremultiply(std::uint32_t premultiplied) {
    const std::uint32_t a = premultiplied >> 24;
    if (a == 0) {
        return 0;
    }
    if (a == 255) {
        return premultiplied;
    }
    // Adding a/2 rounds c*255/a to the nearest value, and min caps channels above alpha: a=128,
    // c=200 gives 398, kept at 255.
    const auto straight = [a](std::uint32_t c) { return std::min(255u, (c * 255 + a / 2) / a); };
    return a << 24 | straight(premultiplied >> 16 & 0xFF) << 16 |
           straight(premultiplied >> 8 & 0xFF) << 8 | straight(premultiplied & 0xFF);
}

} // namespace kovrin
