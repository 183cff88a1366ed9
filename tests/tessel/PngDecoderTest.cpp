// PNG pictures of every kind read into premultiplied ARGB exactly as cairo's
// own reader reads them, and damaged or oversized pictures refused.

#include "tessel/Image.h"

#include <png.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Tessel::DecodeImage;
using Tessel::ImagePtr;

// One PNG variant to encode: its colour type, bit depth, whether a tRNS chunk is written and
// whether Adam7 interlacing is used. The name goes into SCOPED_TRACE.
struct PngKind {
    const char* name;
    int colour; // PNG_COLOR_TYPE_...
    int depth;
    bool transparent_colour; // a tRNS chunk
    bool interlaced;
};

void Append(png_structp png, png_bytep data, png_size_t length) {
    // libpng's write callback. It appends each block to the std::string that WritePng registers as
    // the io pointer.
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

int Channels(int colour) {
    // Samples per pixel. Grey and palette fall to the default of 1.
    switch (colour) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;
    }
}

// Samples of a pattern that reaches every value of the depth, packed into rows.
std::vector<std::vector<png_byte>> PatternRows(const PngKind& k, int w, int h) {
    const int samples = Channels(k.colour);
    // max + 1 is the number of values a sample can take. The modulo below keeps every value in
    // range, and for palettes every value is a valid index into the 1 << depth entries.
    const int max = (1 << k.depth) - 1;
    std::vector<std::vector<png_byte>> rows;
    for (int y = 0; y < h; ++y) {
        // Bytes per row, rounded up. For example 13 pixels × 1 sample × 2 bits = 26 bits, so (26 +
        // 7) / 8 = 4 bytes.
        std::vector<png_byte> row((static_cast<std::size_t>(w) * samples * k.depth + 7) / 8);
        for (int i = 0; i < w * samples; ++i) {
            // The (i % samples) * 53 term makes the channels of one pixel differ. For depth 2, i =
            // 1 and y = 0 gives 37 % 4 = 1.
            const int v = (i * 37 + y * 101 + (i % samples) * 53) % (max + 1);
            // Sixteen-bit samples are stored big-endian, high byte first, as PNG requires.
            if (k.depth == 16) {
                row[2 * i] = static_cast<png_byte>(v >> 8);
                row[2 * i + 1] = static_cast<png_byte>(v);
            } else {
                const int bit = i * k.depth;
                // Sub-byte samples are packed from the most significant bit down. For depth 4 and
                // i = 1, bit = 4 and the shift is 8 − 4 − 4 = 0, so the sample fills the low
                // nibble of byte 0.
                row[bit / 8] |= static_cast<png_byte>(v << (8 - k.depth - bit % 8));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Encodes the pattern rows for kind k into PNG bytes held in memory. The palette and tRNS setup
// must come before png_write_info, because that call writes the chunks out.
std::string WritePng(const PngKind& k, int w, int h) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, Append, nullptr);
    png_set_IHDR(png, info, w, h, k.depth, k.colour,
                 k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    // One palette entry per index. The png_byte casts wrap modulo 256; for example, i = 5 gives
    // 265 for red, which becomes 9.
    if (k.colour == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < (1 << k.depth); ++i) {
            palette.push_back({static_cast<png_byte>(i * 53), static_cast<png_byte>(255 - i * 17),
                               static_cast<png_byte>(i * 91)});
            alphas.push_back(static_cast<png_byte>(i * 67));
        }
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    if (k.transparent_colour) {
        png_color_16 colour{};
        colour.gray = 1;
        colour.red = 2;
        colour.green = 3;
        colour.blue = 4;
        // For a palette the per-entry alphas are passed. For grey or RGB the alpha list is empty
        // and the colour marks the transparent value; libpng uses gray for grey types and red,
        // green and blue for RGB.
        png_set_tRNS(png, info, alphas.empty() ? nullptr : alphas.data(),
                     static_cast<int>(alphas.size()), &colour);
    }
    png_write_info(png, info);
    // png_write_image itself writes the Adam7 passes when the header asks for interlacing. The row
    // vectors must stay alive until it returns, since pointers holds only their data pointers.
    auto rows = PatternRows(k, w, h);
    std::vector<png_bytep> pointers;
    for (auto& r : rows) {
        pointers.push_back(r.data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// What cairo's reader makes of the bytes, as ARGB32.
std::vector<std::uint32_t> CairoPixels(const std::string& bytes, int* w, int* h) {
    struct Reader {
        const std::string* bytes;
        std::size_t at;
    } reader{&bytes, 0};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* data, unsigned int length) {
            auto* r = static_cast<Reader*>(closure);
            // Refuses a read that asks for more than remains. at never exceeds size, so the
            // subtraction cannot wrap.
            if (r->bytes->size() - r->at < length) {
                return CAIRO_STATUS_READ_ERROR;
            }
            std::memcpy(data, r->bytes->data() + r->at, length);
            r->at += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &reader);
    *w = cairo_image_surface_get_width(s);
    *h = cairo_image_surface_get_height(s);
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, *w, *h);
    cairo_t* cr = cairo_create(argb);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Flushes so that the raw data holds everything cairo drew before it is read.
    cairo_surface_flush(argb);
    std::vector<std::uint32_t> px;
    for (int y = 0; y < *h; ++y) {
        // Rows are copied one by one because the stride can exceed width × 4.
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            cairo_image_surface_get_data(argb) + y * cairo_image_surface_get_stride(argb));
        px.insert(px.end(), row, row + *w);
    }
    cairo_surface_destroy(argb);
    cairo_surface_destroy(s);
    return px;
}

// Copies the decoded image's pixels row by row without stride padding, in the same layout
// CairoPixels returns.
std::vector<std::uint32_t> Pixels(const ImagePtr& image) {
    cairo_surface_t* s = image->Surface();
    cairo_surface_flush(s);
    std::vector<std::uint32_t> px;
    for (int y = 0; y < image->Height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
        px.insert(px.end(), row, row + image->Width());
    }
    return px;
}

TEST(PngDecoderTest, EveryKindReadsAsCairoReadsIt) {
    const PngKind kinds[] = {
        {"grey 1", PNG_COLOR_TYPE_GRAY, 1, false, false},
        {"grey 2", PNG_COLOR_TYPE_GRAY, 2, false, false},
        {"grey 4 + tRNS", PNG_COLOR_TYPE_GRAY, 4, true, false},
        {"grey 8", PNG_COLOR_TYPE_GRAY, 8, false, true},
        {"grey 16", PNG_COLOR_TYPE_GRAY, 16, false, false},
        {"grey+alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {"grey+alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, true},
        {"rgb 8", PNG_COLOR_TYPE_RGB, 8, false, false},
        {"rgb 8 + tRNS", PNG_COLOR_TYPE_RGB, 8, true, false},
        {"rgb 16", PNG_COLOR_TYPE_RGB, 16, false, true},
        {"rgba 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},
        {"rgba 8 interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, true},
        {"rgba 16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false},
        {"palette 1", PNG_COLOR_TYPE_PALETTE, 1, false, false},
        {"palette 4 + tRNS", PNG_COLOR_TYPE_PALETTE, 4, true, true},
        {"palette 8 + tRNS", PNG_COLOR_TYPE_PALETTE, 8, true, false},
    };
    for (const PngKind& k : kinds) {
        SCOPED_TRACE(k.name);
        // 13 × 7 makes sub-byte rows end partway through a byte (13 one-bit samples take 2 bytes)
        // and gives uneven interlace passes.
        const std::string bytes = WritePng(k, 13, 7);
        int w = 0;
        int h = 0;
        const std::vector<std::uint32_t> expected = CairoPixels(bytes, &w, &h);
        // Decoded from the same bytes, so any difference from cairo's reading fails EXPECT_EQ
        // below.
        const ImagePtr image = DecodeImage(bytes);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->Width(), w);
        ASSERT_EQ(image->Height(), h);
        EXPECT_EQ(cairo_image_surface_get_format(image->Surface()), CAIRO_FORMAT_ARGB32);
        EXPECT_EQ(Pixels(image), expected);
    }
}

TEST(PngDecoderTest, LargePicturesReadTheSame) {
    // Large enough for the pixels to sit in their own mapping.
    const PngKind rgb{"rgb 8", PNG_COLOR_TYPE_RGB, 8, false, false};
    // 1280 × 720 × 4 = 3,686,400 bytes of pixels.
    const std::string bytes = WritePng(rgb, 1280, 720);
    int w = 0;
    int h = 0;
    const ImagePtr image = DecodeImage(bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(Pixels(image), CairoPixels(bytes, &w, &h));
}

TEST(PngDecoderTest, DamagedOrOversizedPicturesAreRefused) {
    // A small valid file, checked to decode before it is cut or altered.
    const std::string good = WritePng({"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false}, 9, 9);
    ASSERT_TRUE(DecodeImage(good));
    // Every cut of the file.
    for (std::size_t n = 0; n < good.size(); ++n) {
        // Each strict prefix, including the empty one, must be refused.
        EXPECT_FALSE(DecodeImage(good.substr(0, n))) << n;
    }
    // A damaged byte in the image data fails its checksum.
    std::string flipped = good;
    // The byte at the middle of the file is flipped by XOR, which changes it whatever its value.
    flipped[good.size() / 2] ^= 0x5A;
    EXPECT_FALSE(DecodeImage(flipped));
    // A header that claims more pixels than a picture may have.
    std::string huge = good;
    const unsigned char side[4] = {0x00, 0x01, 0x00, 0x00}; // 65536
    // The file starts with 8 signature bytes, then the IHDR length and type at offsets 8 to 15.
    // Width and height follow big-endian at 16 and 20, here giving 65536 × 65536 = 4,294,967,296
    // pixels.
    std::memcpy(&huge[16], side, 4);
    std::memcpy(&huge[20], side, 4);
    // The chunk CRC covers the 4 type bytes from offset 12 plus the 13 header bytes, 17 in all,
    // and sits right after them at 12 + 17 = 29. Rewriting it makes the header pass its checksum,
    // so the refusal has to come from the size.
    const std::uint32_t crc =
        static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(huge.data() + 12), 17));
    // The CRC is stored big-endian.
    const unsigned char crc_bytes[4] = {
        static_cast<unsigned char>(crc >> 24), static_cast<unsigned char>(crc >> 16),
        static_cast<unsigned char>(crc >> 8), static_cast<unsigned char>(crc)};
    std::memcpy(&huge[29], crc_bytes, 4);
    EXPECT_FALSE(DecodeImage(huge));
}

} // namespace
