/*
 * Decodes a PNG held in memory into a premultiplied ARGB32 cairo surface. DecodePngSurface checks
 * the signature, then sets up libpng with a reader that pulls from the string and an error handler
 * that longjmps, and hands over to ReadPicture. ReadPicture refuses empty or oversized pictures
 * and sets transforms so every row arrives as 8-bit RGBA. It reads all passes into the surface and
 * only then converts each row in place. The surface leaves ReadPicture through a pointer, so the
 * caller can destroy it when libpng jumps out after it was made.
 */
#include "tessel/PngDecoder.h"

#include "tessel/Image.h"

#include <png.h>

#include <cstdint>
#include <cstring>

namespace Tessel {
namespace {

// Caps each side, but the pixel cap below is tighter, so a 16384 by 16384 picture is still
// refused.
constexpr png_uint_32 kMaxSide = 16384;
// 64 Mi pixels, or 256 MiB as ARGB32; 8192 by 8192 sits exactly at the limit and passes, since
// only a larger product is refused.
constexpr std::uint64_t kMaxPixels = 64ull * 1024 * 1024;

struct PngInput {
    const std::string* bytes;
    std::size_t at;
};

void ReadInput(png_structp png, png_bytep out, png_size_t length) {
    auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
    // at only grows after this check, so it never exceeds size and the subtraction cannot wrap; a
    // short read ends decoding through png_error.
    if (in->bytes->size() - in->at < length) {
        png_error(png, "truncated");
    }
    std::memcpy(out, in->bytes->data() + in->at, length);
    in->at += length;
}

// libpng's messages are not shown: a bad picture is simply not decoded.
void IgnoreWarning(png_structp, png_const_charp) {}
void StopOnError(png_structp png, png_const_charp) {
    // Jumps back to the setjmp in ReadPicture, which then returns false.
    png_longjmp(png, 1);
}

std::uint32_t PremultipliedArgb(const png_byte* rgba) {
    const std::uint32_t a = rgba[3];
    // Rounded product: alpha 128 on a channel of 255 gives (32640 + 127) / 255 = 128.
    const auto mul = [a](std::uint32_t c) { return a == 255 ? c : (c * a + 127) / 255; };
    return a << 24 | mul(rgba[0]) << 16 | mul(rgba[1]) << 8 | mul(rgba[2]);
}

// RGBA bytes of a row to premultiplied native ARGB, in place.
void ConvertRow(unsigned char* row, png_uint_32 width) {
    for (png_uint_32 x = 0; x < width; ++x) {
        unsigned char* p = row + 4 * x;
        const std::uint32_t argb = PremultipliedArgb(p);
        // Stored as a native uint32, which is the layout cairo's ARGB32 uses.
        std::memcpy(p, &argb, 4);
    }
}

// Every input becomes 8-bit RGBA.
void SetTransforms(png_structp png, png_infop info) {
    const int colour = png_get_color_type(png, info);
    if (png_get_bit_depth(png, info) == 16) {
        png_set_strip_16(png);
    }
    if (colour == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colour == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) {
        png_set_tRNS_to_alpha(png);
    }
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    if ((colour & PNG_COLOR_MASK_ALPHA) == 0 && png_get_valid(png, info, PNG_INFO_tRNS) == 0) {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
}

// Reads the picture into the surface, which the caller makes once the size
// is known. Only plain data lives in this frame: libpng leaves it by longjmp.
bool ReadPicture(png_structp png, png_infop info, cairo_surface_t** surface) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide ||
        static_cast<std::uint64_t>(width) * height > kMaxPixels) {
        return false;
    }
    SetTransforms(png, info);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // After the transforms each pixel must take 4 bytes, so width 100 gives 400; any other width
    // would not fit the surface row.
    if (png_get_rowbytes(png, info) != 4 * static_cast<png_size_t>(width)) {
        return false;
    }
    *surface = CreatePixelSurface(static_cast<int>(width), static_cast<int>(height));
    if (*surface == nullptr) {
        return false;
    }
    unsigned char* data = cairo_image_surface_get_data(*surface);
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(*surface));
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, data + y * stride, nullptr);
        }
    }
    // A picture is whole only with its end chunk.
    png_read_end(png, nullptr);
    // Conversion waits for the last pass, because interlaced passes merge into the RGBA bytes
    // already in the row.
    for (png_uint_32 y = 0; y < height; ++y) {
        ConvertRow(data + y * stride, width);
    }
    cairo_surface_mark_dirty(*surface);
    return true;
}

} // namespace

cairo_surface_t* DecodePngSurface(const std::string& bytes) {
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8)) {
        return nullptr;
    }
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, StopOnError, IgnoreWarning);
    if (png == nullptr) {
        return nullptr;
    }
    png_infop info = png_create_info_struct(png);
    PngInput input{&bytes, 0};
    cairo_surface_t* surface = nullptr;
    bool read = false;
    if (info != nullptr) {
        png_set_read_fn(png, &input, ReadInput);
        read = ReadPicture(png, info, &surface);
    }
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    if (!read && surface != nullptr) {
        cairo_surface_destroy(surface);
        surface = nullptr;
    }
    return surface;
}

} // namespace Tessel
