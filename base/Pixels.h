#pragma once
// Pixels as 32-bit ARGB words, alpha in the top byte (cairo's ARGB32 read as
// native integers).

#include <cstdint>

namespace kovrin {

// The straight-alpha form of a premultiplied pixel, each colour rounded to
// the nearest value; a fully transparent pixel becomes 0.
std::uint32_t Unpremultiply(std::uint32_t premultiplied);

} // namespace kovrin
