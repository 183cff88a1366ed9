#pragma once
// Writes a skin picture as PNG. A picture of at most 256 colours is written
// with a palette: a quarter of the bytes to inflate and no colour filter to
// undo when the program reads it. It must read back to exactly the pixels
// drawn; a palette file that does not is replaced by a true-colour one.

#include <cairo.h>

#include <string>

namespace kovrin::skin {

bool WritePng(cairo_surface_t* surface, const std::string& path);

} // namespace kovrin::skin
