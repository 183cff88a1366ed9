/*
 * Packs cairo image surfaces into ICO bytes, one entry per surface, and can write them to a file.
 * Entry turns a surface into a bottom-up 32-bit DIB with a 1-bit mask. EncodeIco puts the 6-byte
 * header and one 16-byte directory record per entry in front of those blobs. WriteIco writes the
 * result.
 */
#include "tools/skin/IcoWriter.h"

#include "base/Pixels.h"

#include <cstdint>
#include <fstream>

namespace kovrin::skin {
namespace {

// Appends v's low two bytes, low byte first, as ICO and BMP fields need.
void Le16(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Le32(std::string& out, std::uint32_t v) {
    Le16(out, v & 0xFFFF);
    Le16(out, v >> 16);
}

// BITMAPINFOHEADER, the colour rows bottom-up, then the mask rows.
std::string Entry(cairo_surface_t* s) {
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s);
    const int h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    // Mask rows are padded to 32 bits: a width of 48 gives (48+31)/32*4 = 8 bytes per row.
    const int mask_stride = ((w + 31) / 32) * 4;
    std::string out;
    Le32(out, 40);
    Le32(out, static_cast<std::uint32_t>(w));
    // The header height counts the colour rows and the mask rows together, so it is twice the
    // picture height.
    Le32(out, static_cast<std::uint32_t>(2 * h)); // colour and mask
    Le16(out, 1);                                 // planes
    Le16(out, 32);                                // bits per pixel
    Le32(out, 0);                                 // no compression
    // Image size is the colour bytes plus the mask bytes: 16x16 gives 1024 + 4*16 = 1088.
    Le32(out, static_cast<std::uint32_t>(w * h * 4 + mask_stride * h));
    Le32(out, 0);
    Le32(out, 0);
    Le32(out, 0);
    Le32(out, 0);
    std::string mask;
    // Rows go from the bottom up, and the mask rows are built in the same order.
    for (int y = h - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        std::string bits(static_cast<std::size_t>(mask_stride), '\0');
        for (int x = 0; x < w; ++x) {
            // Cairo keeps premultiplied colour; icons carry it straight.
            const std::uint32_t p = Unpremultiply(row[x]);
            // Writes blue, green, red, then alpha, taken from the low byte upward.
            out.push_back(static_cast<char>(p & 0xFF));
            out.push_back(static_cast<char>((p >> 8) & 0xFF));
            out.push_back(static_cast<char>((p >> 16) & 0xFF));
            out.push_back(static_cast<char>(p >> 24));
            if ((p >> 24) == 0) {
                // A fully transparent pixel sets its mask bit, most significant bit first: x = 10
                // sets 0x20 in byte 1.
                bits[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
            }
        }
        mask += bits;
    }
    return out + mask;
}

} // namespace

std::string EncodeIco(const std::vector<cairo_surface_t*>& pictures) {
    std::vector<std::string> entries;
    for (cairo_surface_t* s : pictures) {
        entries.push_back(Entry(s));
    }
    std::string out;
    Le16(out, 0);
    Le16(out, 1); // icon
    Le16(out, static_cast<unsigned>(entries.size()));
    // Data starts after the 6-byte header and the 16-byte records: two pictures give 6 + 32 = 38.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int w = cairo_image_surface_get_width(pictures[i]);
        const int h = cairo_image_surface_get_height(pictures[i]);
        // Sizes of 256 or more are stored as 0, since the field is one byte.
        out.push_back(static_cast<char>(w >= 256 ? 0 : w));
        out.push_back(static_cast<char>(h >= 256 ? 0 : h));
        out.push_back(0); // no palette
        out.push_back(0);
        Le16(out, 1);  // planes
        Le16(out, 32); // bits per pixel
        Le32(out, static_cast<std::uint32_t>(entries[i].size()));
        Le32(out, offset);
        offset += static_cast<std::uint32_t>(entries[i].size());
    }
    for (const std::string& e : entries) {
        out += e;
    }
    return out;
}

bool WriteIco(const std::string& path, const std::vector<cairo_surface_t*>& pictures) {
    // A stream that failed to open stays failed, and the write then does nothing, so the result is
    // false.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    const std::string bytes = EncodeIco(pictures);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace kovrin::skin
