#pragma once
// PNG pictures decoded straight into premultiplied ARGB32 surfaces.

#include <cairo.h>

#include <string>

namespace Tessel {

// Every kind of PNG (grey, palette, RGB, with or without alpha or a
// transparent colour, 1 to 16 bits, interlaced or not) as premultiplied
// ARGB32; null for a malformed or too large picture.
cairo_surface_t* DecodePngSurface(const std::string& bytes);

} // namespace Tessel
