/*
 * Holds decoded pictures and off-screen bitmaps as cairo ARGB32 image surfaces. An Image owns a
 * list of frames of one size, each with its own delay. AddFrame takes ownership of every surface
 * passed to it, and the destructor releases whatever was kept. CreatePixelSurface makes blank
 * surfaces, putting large pixel buffers in a LargeBuffer that the surface frees when it is
 * destroyed. A Bitmap owns one surface and a drawing context on it; Create and Reset replace or
 * drop both together, and Flush must run before its pixels are read directly.
 */
#include "tessel/Image.h"

#include "base/LargeBuffer.h"

namespace Tessel {

Image::~Image() {
    for (cairo_surface_t* s : frames_) {
        cairo_surface_destroy(s);
    }
}

// The first accepted frame fixes the size, and every later frame must match it. For example, after
// a 32x32 frame, a 16x16 frame is refused. The surface is destroyed on each refusal except a null
// one, so the caller never keeps ownership of a surface it passed in.
bool Image::AddFrame(cairo_surface_t* surface, int delay_ms) {
    if (surface == nullptr) {
        return false;
    }
    // Error surfaces and non-image surfaces are refused, because the width, height and pixel reads
    // below only work on image surfaces.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
        cairo_surface_destroy(surface);
        return false;
    }
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    if (w <= 0 || h <= 0 || (!frames_.empty() && (w != width_ || h != height_))) {
        cairo_surface_destroy(surface);
        return false;
    }
    width_ = w;
    height_ = h;
    frames_.push_back(surface);
    delays_.push_back(delay_ms);
    return true;
}

// An out-of-range index falls back to frame 0 instead of failing. With three frames, Surface(5)
// and Surface(-1) both return the first frame.
cairo_surface_t* Image::Surface(int frame) const {
    if (frames_.empty()) {
        return nullptr;
    }
    if (frame < 0 || frame >= FrameCount()) {
        frame = 0;
    }
    return frames_[static_cast<std::size_t>(frame)];
}

// Unlike Surface, an out-of-range frame gets no fallback and reports a delay of 0.
int Image::FrameDelayMs(int frame) const {
    if (frame < 0 || frame >= FrameCount()) {
        return 0;
    }
    return delays_[static_cast<std::size_t>(frame)];
}

namespace {

// Cairo calls this as the destroy callback of the user-data slot, so the LargeBuffer is deleted
// only when the surface's last reference goes.
void FreeLargeBuffer(void* buffer) {
    delete static_cast<kovrin::LargeBuffer*>(buffer);
}

} // namespace

cairo_surface_t* CreatePixelSurface(int width, int height) {
    // Cairo identifies the user-data slot by this object's address, so it is static to give every
    // surface made here the same key.
    static const cairo_user_data_key_t kPixelsKey{};
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    cairo_surface_t* s = nullptr;
    // Only buffers of at least kHugeFrom bytes take the LargeBuffer path.
    // cairo_format_stride_for_width returns a negative value for widths it cannot handle, so
    // stride is checked before the size is trusted.
    if (stride > 0 && bytes >= kovrin::LargeBuffer::kHugeFrom) {
        if (auto pixels = kovrin::LargeBuffer::Allocate(bytes)) {
            s = cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels->Data()),
                                                    CAIRO_FORMAT_ARGB32, width, height, stride);
            // The pixels are released from the smart pointer only after cairo has accepted the
            // destroy callback. On any failure the surface is destroyed first, then the
            // still-owned buffer is freed when pixels goes out of scope.
            if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS &&
                cairo_surface_set_user_data(s, &kPixelsKey, pixels.get(), FreeLargeBuffer) ==
                    CAIRO_STATUS_SUCCESS) {
                pixels.release();
                return s;
            }
            cairo_surface_destroy(s);
        }
    }
    // This is the plain cairo allocation, used for small sizes and whenever the large-buffer path
    // could not be used.
    s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

// Sizes below 1 are raised to 1. When a surface of the same size already exists, nothing changes
// and the existing pixels are kept.
bool Bitmap::Create(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (surface_ != nullptr && width == width_ && height == height_) {
        return false;
    }
    // Reset drops the old context before its surface, then zeroes the size, so a failure below
    // never leaves stale pointers behind.
    Reset();
    surface_ = CreatePixelSurface(width, height);
    if (surface_ == nullptr) {
        // An error surface: drawing on it does nothing.
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    }
    cr_ = cairo_create(surface_);
    width_ = width;
    height_ = height;
    return true;
}

void Bitmap::Reset() {
    if (cr_ != nullptr) {
        cairo_destroy(cr_);
        cr_ = nullptr;
    }
    if (surface_ != nullptr) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
    }
    width_ = 0;
    height_ = 0;
}

// Save and restore keep the CLEAR operator from affecting drawing done later through the same
// context.
void Bitmap::Clear() {
    if (cr_ == nullptr) {
        return;
    }
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

std::uint32_t* Bitmap::Data() const {
    return surface_ == nullptr
               ? nullptr
               : reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface_));
}

// The stride is in bytes; ARGB32 uses 4 bytes per pixel, so this is the row pitch in pixels.
int Bitmap::StridePixels() const {
    return surface_ == nullptr ? 0 : cairo_image_surface_get_stride(surface_) / 4;
}

void Bitmap::Flush() const {
    if (surface_ != nullptr) {
        cairo_surface_flush(surface_);
    }
}

// Out-of-bounds coordinates read as 0. Flush makes pending context drawing visible first, and the
// index uses the stride because rows can be padded past the width.
std::uint32_t Bitmap::Pixel(int x, int y) const {
    if (surface_ == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_) {
        return 0;
    }
    Flush();
    return Data()[static_cast<std::size_t>(y) * StridePixels() + x];
}

bool Bitmap::SavePng(const std::string& path) const {
    if (surface_ == nullptr) {
        return false;
    }
    Flush();
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace Tessel
