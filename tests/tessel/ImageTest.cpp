/*
 * Builds picture bytes in memory (PNGs drawn with cairo, an icon assembled byte by byte, a GIF
 * written with giflib) and checks the decoders, the sharing of loaded files, the paint manager's
 * image entries and image lists against them. Pixels are read back raw from the decoded cairo
 * surfaces and compared as 0xAARRGGBB words, so only opaque or fully clear colours are used.
 * ImageCacheTest lays out a folder of skin and resource pictures, starts a headless session on it
 * and opens a dialog, then restores the build folder afterwards so the tests that follow see the
 * real program files.
 */
#include "TestSupport.h"

#include "tessel/MImageList.h"
#include "tessel/Manager.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace tessel_test;

namespace {

// Draws a w × h rectangle of one colour and encodes it as PNG; cairo calls the lambda once per
// chunk, and it appends that chunk to the string passed as closure. With CAIRO_FORMAT_RGB24 the
// PNG carries no alpha channel.
std::string PngOf(int w, int h, Color fill, cairo_format_t format = CAIRO_FORMAT_ARGB32) {
    cairo_surface_t* s = cairo_image_surface_create(format, w, h);
    cairo_t* cr = cairo_create(s);
    MRender::FillSolidRect(cr, CRect(0, 0, w, h), fill);
    cairo_destroy(cr);
    std::string out;
    cairo_surface_write_to_png_stream(
        s,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    cairo_surface_destroy(s);
    return out;
}

// Little-endian: 0x1234 appends 0x34 then 0x12; Put32 writes the low half first, so 22 becomes 16
// 00 00 00.
void Put16(std::string& s, unsigned v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8 & 0xFF));
}
void Put32(std::string& s, unsigned v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// A one-entry icon of w × h at 24 bits with its mask: the left half masked out.
std::string Ico24(int w, int h) {
    std::string dib;
    // The 40-byte info header: the height is twice h because an icon image holds the colour rows
    // followed by the AND mask, then one plane, 24 bits, and six zero fields for compression,
    // size, resolutions and colour counts.
    Put32(dib, 40);
    Put32(dib, static_cast<unsigned>(w));
    Put32(dib, static_cast<unsigned>(h * 2));
    Put16(dib, 1);
    Put16(dib, 24);
    for (int i = 0; i < 6; ++i) {
        Put32(dib, 0);
    }
    // Colour rows are padded to four bytes: for w = 16, 16 × 24 = 384 bits is already a multiple
    // of 32, giving 48 bytes per row.
    const int row = ((w * 24 + 31) / 32) * 4;
    for (int y = 0; y < h; ++y) {
        std::string r;
        for (int x = 0; x < w; ++x) {
            r += std::string("\x00\x00\xff", 3); // blue, green, red: red
        }
        r.resize(static_cast<std::size_t>(row), '\0');
        dib += r;
    }
    // The mask has one bit per pixel, most significant first, with rows padded to four bytes (4
    // bytes for w = 16); set bits mark masked pixels, here the left w / 2 columns.
    const int mrow = ((w + 31) / 32) * 4;
    for (int y = 0; y < h; ++y) {
        std::string m(static_cast<std::size_t>(mrow), '\0');
        for (int x = 0; x < w / 2; ++x) {
            m[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
        }
        dib += m;
    }
    // The directory: reserved 0, type 1, one entry; the entry gives width, height, no palette,
    // planes 1, 24 bits, the data size and offset 22, which is the 6-byte header plus the one
    // 16-byte entry.
    std::string ico;
    Put16(ico, 0);
    Put16(ico, 1);
    Put16(ico, 1);
    ico.push_back(static_cast<char>(w));
    ico.push_back(static_cast<char>(h));
    ico.push_back(0);
    ico.push_back(0);
    Put16(ico, 1);
    Put16(ico, 24);
    Put32(ico, static_cast<unsigned>(dib.size()));
    Put32(ico, 22);
    return ico + dib;
}

// A two-frame GIF: a red frame, then a blue frame.
std::string TwoFrameGif() {
    // giflib is asked to write to a named file, so the GIF goes to a temporary file and is read
    // back as bytes.
    const std::string path = ::testing::TempDir() + "two.gif";
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    // Colour index 0 is red and index 1 is blue; each frame fills every pixel with its own frame
    // number, so frame 0 is red and frame 1 blue.
    GifColorType colours[2] = {{255, 0, 0}, {0, 0, 255}};
    ColorMapObject* map = GifMakeMapObject(2, colours);
    EGifPutScreenDesc(gif, 4, 4, 1, 0, map);
    // The graphics control extension below belongs to GIF89a, so the file is marked as that
    // version.
    EGifSetGifVersion(gif, true);
    for (int frame = 0; frame < 2; ++frame) {
        GraphicsControlBlock gcb{};
        // The delay is in hundredths of a second: 10 gives the 100 ms that FrameDelayMs must
        // report.
        gcb.DelayTime = 10;
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType ext[4];
        const size_t n = EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext);
        EGifPutImageDesc(gif, 0, 0, 4, 4, false, nullptr);
        GifPixelType line[4] = {static_cast<GifPixelType>(frame), static_cast<GifPixelType>(frame),
                                static_cast<GifPixelType>(frame), static_cast<GifPixelType>(frame)};
        for (int y = 0; y < 4; ++y) {
            EGifPutLine(gif, line, 4);
        }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The flush is needed before reading the surface's memory directly; cairo's ARGB32 pixels are
// native 32-bit words, so an opaque colour reads back as 0xAARRGGBB.
std::uint32_t At(const ImagePtr& img, int frame, int x, int y) {
    cairo_surface_t* s = img->Surface(frame);
    cairo_surface_flush(s);
    const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

TEST(ImageDecoders, ReadPngGifAndIco) {
    const ImagePtr png = DecodeImage(PngOf(6, 3, 0xFF10A0F0));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->Width(), 6);
    EXPECT_EQ(At(png, 0, 5, 2), 0xFF10A0F0u);

    const ImagePtr gif = DecodeImage(TwoFrameGif());
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->FrameCount(), 2);
    EXPECT_EQ(At(gif, 0, 1, 1), 0xFFFF0000u);
    EXPECT_EQ(At(gif, 1, 1, 1), 0xFF0000FFu);
    EXPECT_EQ(gif->FrameDelayMs(1), 100);

    const ImagePtr ico = DecodeImage(Ico24(16, 16));
    ASSERT_TRUE(ico);
    EXPECT_EQ(ico->Width(), 16);
    // Column 2 lies in the masked left half and reads as fully transparent 0; column 12 keeps the
    // opaque red.
    EXPECT_EQ(At(ico, 0, 2, 3), 0u);           // masked
    EXPECT_EQ(At(ico, 0, 12, 3), 0xFFFF0000u); // red
}

TEST(ImageDecoders, MalformedInputGivesNull) {
    const std::string png = PngOf(8, 8, 0xFFFFFFFF);
    std::string bad_offset = Ico24(16, 16);
    // Byte 18 is the low byte of the entry's data offset (6 header bytes plus 12 into the entry),
    // so the offset becomes 127; with 872 bytes of image data that ends at 999, past the 894-byte
    // file.
    bad_offset[18] = '\x7F'; // entry offset far beyond the end
    // A bitmap header claiming 100000 × 100000 pixels at 32 bits, about 40 GB of pixels, in an
    // 80-byte input.
    std::string huge_bmp = "BM";
    Put32(huge_bmp, 0);
    Put32(huge_bmp, 0);
    Put32(huge_bmp, 54);
    Put32(huge_bmp, 40);
    Put32(huge_bmp, 100000);
    Put32(huge_bmp, 100000);
    Put16(huge_bmp, 1);
    Put16(huge_bmp, 32);
    huge_bmp.resize(80, '\0');
    // Empty bytes, text, half a PNG, a GIF signature cut off inside its screen size, and an icon
    // directory of type 1 promising five entries with none present.
    const std::string inputs[] = {
        "",
        "not an image",
        png.substr(0, png.size() / 2),
        "GIF89a\x10\x00",
        std::string("\x00\x00\x01\x00\x05\x00", 6),
        bad_offset,
        huge_bmp,
    };
    for (const std::string& bytes : inputs) {
        EXPECT_FALSE(DecodeImage(bytes)) << bytes.size();
    }
    EXPECT_FALSE(LoadImageFile("/nonexistent/picture.png"));
}

// A PNG without alpha must decode to ARGB32 with alpha 0xFF; otherwise painting it would blend
// instead of cover.
TEST(ImageDecoders, PngWithoutAlphaIsOpaqueArgb) {
    const ImagePtr rgb = DecodeImage(PngOf(5, 4, 0xFF10A0F0, CAIRO_FORMAT_RGB24));
    ASSERT_TRUE(rgb);
    EXPECT_EQ(cairo_image_surface_get_format(rgb->Surface()), CAIRO_FORMAT_ARGB32);
    EXPECT_EQ(At(rgb, 0, 0, 0), 0xFF10A0F0u);
    EXPECT_EQ(At(rgb, 0, 4, 3), 0xFF10A0F0u);
    // Drawn over another colour it covers it.
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 5, 4);
    cairo_t* cr = cairo_create(target);
    MRender::FillSolidRect(cr, CRect(0, 0, 5, 4), 0xFF00FF00);
    cairo_set_source_surface(cr, rgb->Surface(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    // With a row of five 32-bit words, index 7 is the pixel at x 2, y 1.
    EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(target))[7],
              0xFF10A0F0u);
    cairo_surface_destroy(target);
}

// A picture file is decoded once while its picture is held, and again once
// it changed or nobody holds it; a file written just now is not shared.
TEST(ImageFiles, UnchangedFilesAreSharedWhileHeld) {
    namespace fs = std::filesystem;
    const std::string path = ::testing::TempDir() + "shared_picture.png";
    // Writes the picture and backdates its modification time; the two writes below are 60 and 50
    // minutes old, so the second counts as a change.
    const auto write_aged = [&](Color fill, int minutes_ago) {
        std::ofstream(path, std::ios::binary) << PngOf(3, 3, fill);
        fs::last_write_time(path,
                            fs::file_time_type::clock::now() - std::chrono::minutes(minutes_ago));
    };
    write_aged(0xFFFF0000, 60);
    ImagePtr first = LoadImageFile(path);
    ImagePtr second = LoadImageFile(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    std::weak_ptr<Image> held = first;
    first.reset();
    second.reset();
    // Only a weak pointer is left once both loads are released, and it must have expired.
    EXPECT_TRUE(held.expired()) << "the sharing keeps no picture alive";

    ImagePtr red = LoadImageFile(path);
    write_aged(0xFF0000FF, 50);
    ImagePtr blue = LoadImageFile(path);
    ASSERT_TRUE(red && blue);
    EXPECT_NE(red, blue);
    EXPECT_EQ(At(red, 0, 1, 1), 0xFFFF0000u);
    EXPECT_EQ(At(blue, 0, 1, 1), 0xFF0000FFu);

    // Written without backdating, so each load of this just-written file decodes it anew and two
    // loads differ.
    std::ofstream(path, std::ios::binary) << PngOf(3, 3, 0xFF00FF00);
    const ImagePtr fresh = LoadImageFile(path);
    ASSERT_TRUE(fresh);
    EXPECT_NE(LoadImageFile(path), fresh);
    fs::remove(path);
    EXPECT_FALSE(LoadImageFile(path));
}

class ImageCacheTest : public ::testing::Test {
protected:
    // skins/theme1 holds the named pictures (strip.png and icon/dot.png); res and tessel both hold
    // a 7.png, 10 and 20 pixels wide, so the entry chosen can be told by its width.
    void SetUp() override {
        folder_ = ::testing::TempDir() + "tessel_images/";
        std::filesystem::create_directories(folder_ + "skins/theme1/icon");
        std::filesystem::create_directories(folder_ + "res");
        std::filesystem::create_directories(folder_ + "tessel");
        Write(folder_ + "skins/theme1/strip.png", PngOf(80, 10, 0xFF00FF00));
        Write(folder_ + "skins/theme1/icon/dot.png", PngOf(4, 4, 0xFF0000FF));
        Write(folder_ + "res/7.png", PngOf(10, 10, 0xFFFF0000));
        Write(folder_ + "tessel/7.png", PngOf(20, 10, 0xFF0000FF));
        // The session is created on the temporary folder only after the files exist, and the
        // dialog is opened with it.
        ui_ = std::make_unique<HeadlessSession>(folder_);
        ASSERT_TRUE(dlg_.Open());
    }
    void TearDown() override {
        // The dialog goes before the session, and the build folder is set back so later tests load
        // the program's real files.
        dlg_.DestroyWindow();
        ui_.reset();
        Manager::SetProgramFolder(KOVRIN_BUILD_PROGRAM_DIR);
    }
    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string folder_;
    std::unique_ptr<HeadlessSession> ui_;
    TestDialog dlg_;
};

TEST_F(ImageCacheTest, SameFileIsOneEntryWhateverTheCount) {
    PaintManager& pm = dlg_.GetPaintManager();
    // An 80-pixel strip in 4 frames gives frames 20 wide.
    ImgResInfo* first = pm.AddImgResInfo("strip.png", 4);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->frameWidth, 20);
    // A second request for the same file with another count returns the first entry unchanged,
    // frames still 20 wide.
    ImgResInfo* second = pm.AddImgResInfo("strip.png", 2);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->frameWidth, 20);
    EXPECT_EQ(pm.AddImgResInfo("missing.png", 1), nullptr);
    // Sub-folders with doubled slashes or backslashes name the same file.
    EXPECT_NE(pm.AddImgResInfo("icon//dot.png", 1), nullptr);
    EXPECT_NE(pm.AddImgResInfo("icon\\dot.png", 1), nullptr);
    // A count of 0 counts as 1.
    ImgResInfo* zero = pm.AddImgResInfo("icon/dot.png", 0);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->frameWidth, 4);
}

TEST_F(ImageCacheTest, ResourcesOfApplicationAndLibraryAreSeparateEntries) {
    PaintManager& pm = dlg_.GetPaintManager();
    // The last argument picks the source: by the widths expected, 1 reads res/7.png (10 wide) and
    // 0 reads tessel/7.png (20 wide), and each is kept as its own entry.
    ImgResInfo* app = pm.AddImgResInfo(7, "PNG", 1, 1);
    ImgResInfo* lib = pm.AddImgResInfo(7, "PNG", 1, 0);
    ASSERT_NE(app, nullptr);
    ASSERT_NE(lib, nullptr);
    EXPECT_NE(app, lib);
    EXPECT_EQ(app->frameWidth, 10);
    EXPECT_EQ(lib->frameWidth, 20);
    EXPECT_EQ(pm.AddImgResInfo(7, "PNG", 1, 1), app);
}

TEST(MImageListTest, InsertsAtValidIndexesOnly) {
    const std::string a = ::testing::TempDir() + "list_a.png";
    const std::string b = ::testing::TempDir() + "list_b.png";
    std::ofstream(a, std::ios::binary) << PngOf(8, 4, 0xFFFF0000);
    std::ofstream(b, std::ios::binary) << PngOf(4, 4, 0xFF0000FF);
    MImageList list;
    // On an empty list index -2 and index 0 are refused with -1, as is an empty path, and nothing
    // is added.
    EXPECT_EQ(list.InsertImage(-2, a, 1, 2), -1);
    EXPECT_EQ(list.InsertImage(0, a, 1, 2), -1); // nothing at 0 yet
    EXPECT_EQ(list.InsertImage(-1, "", 1, 2), -1);
    EXPECT_EQ(list.GetImageCount(), 0);
    // AddImage returns index 0; inserting b at 0 moves a to index 1, and the lookups by id 10
    // still find a.
    EXPECT_EQ(list.AddImage(a, 10, 2), 0);
    EXPECT_EQ(list.InsertImage(0, b, 20, 1), 0);
    EXPECT_EQ(list.GetImageCount(), 2);
    EXPECT_EQ(list.GetImagePath(0), b);
    EXPECT_EQ(list.GetImagePathByID(10), a);
    ASSERT_NE(list.GetImageDataByID(10), nullptr);
    // 8 pixels in 2 frames gives frames 4 wide.
    EXPECT_EQ(list.GetImageDataByID(10)->frameWidth, 4);
    EXPECT_EQ(list.GetItemImageData(5), nullptr);
    Bitmap canvas(8, 8);
    // Cell 7 of a two-cell picture draws its last cell; both cells are red, so the middle pixel is
    // red.
    list.DrawItemIcon(canvas.Context(), CRect(0, 0, 8, 8), 1, 7); // cell beyond: the last
    EXPECT_EQ(canvas.Pixel(4, 4), 0xFFFF0000u);
    list.DelAllImages();
    EXPECT_EQ(list.GetImageCount(), 0);
}

} // namespace
