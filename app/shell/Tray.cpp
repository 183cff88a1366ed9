/*
 * Builds a platform tray icon from the device name and a picture, adapting the caller's Callbacks
 * to the platform's callback shape. LoadIcon turns an image file into straight ARGB pixels. Add
 * must run on the UI thread once the loop exists. Remove, also run by the destructor, takes the
 * icon down but keeps the object, so Shown then turns false.
 */
#include "app/shell/Tray.h"

#include "base/Pixels.h"
#include "base/Utf.h"
#include "platform/tray/TrayIcon.h"
#include "platform/window/WindowSystem.h"
#include "tessel/Image.h"
#include "tessel/MWindow.h"
#include "tessel/Manager.h"

#include <algorithm>

namespace kovrin {

Tray::Tray() = default;

Tray::~Tray() {
    Remove();
}

std::string Tray::ToolTipFor(const std::string& device_name) {
    return CutToUtf16Units(device_name, 256);
}

platform::IconImage Tray::LoadIcon(const std::string& path) {
    platform::IconImage icon;
    Tessel::ImagePtr image = Tessel::LoadImageFile(path);
    // A missing file or an image without frames yields an empty icon (zero size, no pixels), not a
    // failure.
    if (!image || image->FrameCount() == 0) {
        return icon;
    }
    cairo_surface_t* s = image->Surface();
    // Flushed so that any pending drawing is in the pixel data before that data is read directly.
    cairo_surface_flush(s);
    icon.width = image->Width();
    icon.height = image->Height();
    icon.argb.reserve(static_cast<std::size_t>(icon.width) * icon.height);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < icon.height; ++y) {
        // Rows are stride bytes apart, which may be more than width times four, so each row start
        // comes from the stride.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < icon.width; ++x) {
            // Cairo keeps premultiplied colour; hosts want it straight.
            icon.argb.push_back(Unpremultiply(row[x]));
        }
    }
    return icon;
}

platform::IconImage Tray::LoadSkinIcon() {
    return LoadIcon(Tessel::Manager::GetSkinFolder() + "Kovrin.ico");
}

bool Tray::Add(const std::string& device_name, Callbacks callbacks, const Tessel::MWindow* window) {
    return Add(device_name, LoadSkinIcon(), std::move(callbacks), window);
}

bool Tray::Add(const std::string& device_name, const platform::IconImage& icon, Callbacks callbacks,
               const Tessel::MWindow* window) {
    auto* loop = Tessel::Manager::Loop();
    // A second Add is refused while the icon is shown; after Remove, Add may run again and
    // replaces the old icon.
    if (Shown() || loop == nullptr || !Tessel::Manager::IsUiThread()) {
        return false;
    }
    platform::TrayOptions options;
    options.id = device_name;
    options.title = device_name;
    options.tooltip = ToolTipFor(device_name);
    options.icon = icon;
    auto* system = Tessel::Manager::System();
    // The window id is passed only when there is a native window and a window system that is not
    // headless.
    if (window != nullptr && window->Native() != nullptr && system != nullptr &&
        !system->IsHeadless()) {
        options.window_id = window->Native()->Id();
    }
    platform::TrayCallbacks cb;
    // Each wrapper drops platform arguments the caller does not take and does nothing for an empty
    // std::function.
    cb.activate = [f = callbacks.on_activate](int, int) {
        if (f) {
            f();
        }
    };
    cb.context_menu = [f = callbacks.on_context_menu](int x, int y) {
        if (f) {
            f(x, y);
        }
    };
    cb.availability_changed = [f = callbacks.on_availability_changed](bool) {
        if (f) {
            f();
        }
    };
    // A middle click does nothing, as on the classic tray.
    icon_ = std::make_unique<platform::TrayIcon>(*loop, std::move(options), std::move(cb));
    return true;
}

bool Tray::Shown() const {
    return icon_ && !icon_->Removed();
}

bool Tray::Available() const {
    return Shown() && icon_->Available();
}

void Tray::Remove() {
    if (icon_) {
        icon_->Remove();
    }
}

} // namespace kovrin
