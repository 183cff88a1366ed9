/*
 * Drives the UI in memory for tests. The constructor settles the fonts before it obtains the
 * headless window system. Each input helper turns client coordinates into screen ones, injects the
 * input through that system and pumps the loop. The picture readers reach the in-memory window
 * behind an MWindow.
 */
#include "tessel/HeadlessSession.h"

#include "tessel/FontRegistry.h"
#include "tessel/Manager.h"

#include <cairo.h>

#include <cstring>
#include <filesystem>

namespace Tessel {

HeadlessSession::HeadlessSession(const std::string& programFolder) {
    if (!programFolder.empty()) {
        Manager::SetProgramFolder(programFolder);
    }
    // A registry that does not exist yet is later built with private fonts only. One that already
    // exists is rebuilt without the installed fonts.
    FontRegistry::UsePrivateFontsOnly();
    const std::string fonts = Manager::GetProgramFolder() + "font/";
    // SetAlias overwrites, so when both files exist, Arial ends on the family returned for the
    // bold file. A file that is not a font maps Arial to an empty family.
    for (const char* f : {"Arial.ttf", "Arial-Bold.ttf"}) {
        if (std::filesystem::exists(fonts + f)) {
            FontRegistry::Instance().SetAlias("Arial",
                                              FontRegistry::Instance().AddFontFile(fonts + f));
        }
    }
    // Behind them, the installed face for the Chinese texts the program ships.
    FontRegistry::Instance().AddFallbackFor("zh-cn");
    // system_ points at the window system Manager returns and is not owned here. The destructor
    // ends the UI through Manager::ShutdownUi.
    system_ = &Manager::InitHeadless();
}

HeadlessSession::~HeadlessSession() {
    Manager::ShutdownUi();
}

kovrin::platform::EventLoop& HeadlessSession::Loop() {
    return *Manager::Loop();
}

void HeadlessSession::Pump() {
    Loop().RunUntilIdle();
}

void HeadlessSession::Advance(unsigned ms) {
    Loop().AdvanceTime(ms);
}

// nullptr when the native window is not a HeadlessWindow, which makes Pixel give 0 and SavePng
// give false.
const kovrin::platform::HeadlessWindow* HeadlessSession::Window(const MWindow& w) const {
    return dynamic_cast<const kovrin::platform::HeadlessWindow*>(w.Native());
}

// Worked case: with the window rect at left 100, top 50, the point (10, 20) becomes (110, 70).
kovrin::platform::Point HeadlessSession::Screen(const MWindow& w, int x, int y) const {
    const CRect r = w.GetWindowRect();
    return {r.left + x, r.top + y};
}

void HeadlessSession::MoveTo(const MWindow& w, int x, int y) {
    const auto p = Screen(w, x, y);
    system_->MoveMouse(p.x, p.y);
    Pump();
}

void HeadlessSession::Press(const MWindow& w, int x, int y, kovrin::platform::MouseButton b) {
    const auto p = Screen(w, x, y);
    system_->Press(b, p.x, p.y);
    Pump();
}

void HeadlessSession::Release(const MWindow& w, int x, int y, kovrin::platform::MouseButton b) {
    const auto p = Screen(w, x, y);
    system_->Release(b, p.x, p.y);
    Pump();
}

// Both halves are injected before the single pump, so no clock time passes between them.
void HeadlessSession::Click(const MWindow& w, int x, int y, kovrin::platform::MouseButton b) {
    const auto p = Screen(w, x, y);
    system_->Press(b, p.x, p.y);
    system_->Release(b, p.x, p.y);
    Pump();
    Advance(600);
}

// Both press-release pairs go in at the same virtual time, before one pump. The 600 ms advance
// afterwards keeps the next click apart from them.
void HeadlessSession::DoubleClick(const MWindow& w, int x, int y) {
    const auto p = Screen(w, x, y);
    using kovrin::platform::MouseButton;
    system_->Press(MouseButton::Left, p.x, p.y);
    system_->Release(MouseButton::Left, p.x, p.y);
    system_->Press(MouseButton::Left, p.x, p.y);
    system_->Release(MouseButton::Left, p.x, p.y);
    Pump();
    Advance(600);
}

void HeadlessSession::Wheel(const MWindow& w, int delta, int x, int y) {
    const auto p = Screen(w, x, y);
    system_->Wheel(delta, p.x, p.y);
    Pump();
}

void HeadlessSession::Key(unsigned vk, bool down) {
    system_->Key(vk, down);
    Pump();
}

void HeadlessSession::Tap(unsigned vk) {
    system_->Key(vk, true);
    system_->Key(vk, false);
    Pump();
}

void HeadlessSession::Type(const std::string& text) {
    system_->Type(text);
    Pump();
}

std::uint32_t HeadlessSession::Pixel(const MWindow& w, int x, int y) const {
    const auto* hw = Window(w);
    return hw != nullptr ? hw->Pixel(x, y) : 0;
}

bool HeadlessSession::SavePng(const MWindow& w, const std::string& path) const {
    const auto* hw = Window(w);
    if (hw == nullptr) {
        return false;
    }
    const auto b = hw->Bounds();
    // Cairo rows are stride bytes apart, but the window's pixels lie row after row, Width() pixels
    // of 4 bytes each. Each row is therefore copied on its own. Flushing before writing into the
    // surface memory and marking it dirty afterwards are what cairo needs for such direct writes.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, b.Width(), b.Height());
    cairo_surface_flush(s);
    auto* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < b.Height(); ++y) {
        std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride,
                    hw->Pixels().data() + static_cast<std::size_t>(y) * b.Width(),
                    static_cast<std::size_t>(b.Width()) * 4);
    }
    cairo_surface_mark_dirty(s);
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

} // namespace Tessel
