/*
 * Writes a cairo surface as PNG, as a smaller 8-bit palette image where that reproduces the pixels
 * exactly, or through cairo's own writer otherwise. CollectPalette gathers the straight RGBA
 * colours. WritePalettePng encodes the indexed image with libpng. ReadsBackTheSame loads the file
 * back and compares it with the surface byte for byte. WritePng runs these in order and falls back
 * to cairo's writer if any step fails.
 */
#include "tools/skin/PngWriter.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace kovrin::skin {
namespace {

// Straight RGBA (as a PNG holds it) of a premultiplied ARGB32 pixel, rounded
// as cairo's own PNG writer rounds it.
std::uint32_t Unpremultiplied(std::uint32_t argb) {
    // The result has red in the top byte and alpha in the low byte, unlike the ARGB input.
    const std::uint32_t a = argb >> 24;
    // Every fully transparent pixel becomes 0, so all of them share one palette entry.
    if (a == 0) {
        return 0;
    }
    // Rounds to nearest: alpha 128 and channel 64 give (64*255 + 64)/128 = 128.
    auto channel = [&](int shift) { return ((argb >> shift & 0xFF) * 255 + a / 2) / a; };
    return channel(16) << 24 | channel(8) << 16 | channel(0) << 8 | a;
}

struct Palette {
    std::map<std::uint32_t, std::uint8_t> index; // RGBA -> entry
    std::vector<std::uint32_t> colours;          // entry -> RGBA
};

// The picture's colours; false when there are more than 256.
bool CollectPalette(cairo_surface_t* surface, Palette& palette) {
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t rgba = Unpremultiplied(row[x]);
            if (palette.index.count(rgba) != 0) {
                continue;
            }
            // The check comes only before a new colour is added, so a picture with exactly 256
            // colours still fits.
            if (palette.colours.size() == 256) {
                return false;
            }
            // Entries are numbered in the order pixels first show them, row by row.
            palette.index.emplace(rgba, static_cast<std::uint8_t>(palette.colours.size()));
            palette.colours.push_back(rgba);
        }
    }
    return true;
}

bool WritePalettePng(cairo_surface_t* surface, const Palette& palette, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back here; cleanup and false follow both a failed info
    // allocation and a later libpng error.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    png_init_io(png, file);
    png_set_compression_level(png, 9);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> colours;
    std::vector<png_byte> alphas;
    bool translucent = false;
    for (std::uint32_t rgba : palette.colours) {
        colours.push_back({static_cast<png_byte>(rgba >> 24), static_cast<png_byte>(rgba >> 16),
                           static_cast<png_byte>(rgba >> 8)});
        alphas.push_back(static_cast<png_byte>(rgba));
        // A tRNS chunk is written only when some entry is not fully opaque.
        translucent = translucent || (rgba & 0xFF) != 0xFF;
    }
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    if (translucent) {
        png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    }
    png_write_info(png, info);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<png_byte> line(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            // at() cannot miss here, because CollectPalette has added every pixel's colour.
            line[static_cast<std::size_t>(x)] = palette.index.at(Unpremultiplied(row[x]));
        }
        png_write_row(png, line.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// Compares the premultiplied bytes cairo reads back with the surface's own bytes, so rounding that
// changes any pixel makes the palette file unusable.
bool ReadsBackTheSame(cairo_surface_t* surface, const std::string& path) {
    cairo_surface_t* read = cairo_image_surface_create_from_png(path.c_str());
    bool same = cairo_surface_status(read) == CAIRO_STATUS_SUCCESS;
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    same = same && cairo_image_surface_get_width(read) == width &&
           cairo_image_surface_get_height(read) == height;
    cairo_surface_flush(read);
    for (int y = 0; same && y < height; ++y) {
        same =
            std::memcmp(
                cairo_image_surface_get_data(read) + y * cairo_image_surface_get_stride(read),
                cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface),
                static_cast<std::size_t>(width) * 4) == 0;
    }
    cairo_surface_destroy(read);
    return same;
}

} // namespace

bool WritePng(cairo_surface_t* surface, const std::string& path) {
    cairo_surface_flush(surface);
    Palette palette;
    // The palette path needs ARGB32, at most 256 colours, a successful write and an exact
    // read-back.
    if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32 &&
        CollectPalette(surface, palette) && WritePalettePng(surface, palette, path) &&
        ReadsBackTheSame(surface, path)) {
        return true;
    }
    // Overwrites any palette file already written with cairo's own full-colour PNG.
    return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace kovrin::skin
