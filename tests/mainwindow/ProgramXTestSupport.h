#pragma once
// The program itself on the test's X server: a program folder of its own per
// run, the screen's probes and the fixture that starts the program.

#include "app/Language.h"
#include "platform/instance/InstanceWindow.h"
#include "tests/platform/PrivateDesktop.h"
#include "tests/platform/ShellTestSupport.h"
#include "tests/platform/XScreen.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cairo.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace program_x {

using kovrin::test::ReadBytes;
using kovrin::test::TempDir;
using kovrin::test::UserFolders;
using shell_test::Child;

namespace fs = std::filesystem;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kTrayMenuWidth = 200;

inline bool WaitFor(unsigned ms, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The build's program folder with config.xml naming another device, so that
// each run has its own lock, marker, settings and databases.
class ProgramFolder {
public:
    explicit ProgramFolder(const std::string& name) : name_(name) {
        for (const auto& entry : fs::directory_iterator(KOVRIN_BUILD_PROGRAM_DIR)) {
            if (entry.path().filename() != "config.xml") {
                fs::create_symlink(entry.path(), fs::path(dir_.path()) / entry.path().filename());
            }
        }
        std::string config = ReadBytes(std::string(KOVRIN_BUILD_PROGRAM_DIR) + "/config.xml");
        const std::string from = "<software name=\"Kovrin\"";
        const auto at = config.find(from);
        if (at != std::string::npos) {
            config.replace(at, from.size(), "<software name=\"" + name + "\"");
            dir_.Write("config.xml", config);
        }
    }
    const std::string& Name() const { return name_; }
    const std::string& Path() const { return dir_.path(); }
    bool Ok() const { return fs::exists(fs::path(dir_.path()) / "config.xml"); }

private:
    TempDir dir_;
    std::string name_;
};

inline std::string UniqueName(const std::string& base) {
    static int n = 0;
    return base + " " + std::to_string(getpid()) + "-" + std::to_string(++n);
}

// What the tests look at and do on the screen besides the shared probes:
// titles, pixels, pop-ups and the pointer.
class Screen : public shell_test::XScreen {
public:
    // Position on the screen and size.
    XRectangle Frame(Window w) {
        XWindowAttributes a{};
        Window child = 0;
        int x = 0;
        int y = 0;
        if (XGetWindowAttributes(Dpy(), w, &a) == 0 ||
            !XTranslateCoordinates(Dpy(), w, DefaultRootWindow(Dpy()), 0, 0, &x, &y, &child)) {
            return {};
        }
        return {static_cast<short>(x), static_cast<short>(y), static_cast<unsigned short>(a.width),
                static_cast<unsigned short>(a.height)};
    }
    std::string Title(Window w) {
        const Atom utf8 = XInternAtom(Dpy(), "UTF8_STRING", False);
        const Atom net_name = XInternAtom(Dpy(), "_NET_WM_NAME", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::string title;
        if (XGetWindowProperty(Dpy(), w, net_name, 0, 1024, False, utf8, &type, &format, &count,
                               &after, &data) == Success &&
            data != nullptr) {
            title.assign(reinterpret_cast<char*>(data), count);
        }
        if (data != nullptr) {
            XFree(data);
        }
        return title;
    }

    // The pixels of an area of the window (the whole window when width is 0)
    // as 0x00RRGGBB, row by row; empty when unreadable. The area is cut to
    // the window; *width and *height receive its size.
    std::vector<std::uint32_t> Capture(Window w, int left, int top, int* width, int* height) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(Dpy(), w, &a) == 0 || a.map_state != IsViewable) {
            return {};
        }
        const int w_px = std::min(*width > 0 ? *width : a.width, a.width - left);
        const int h_px = std::min(*height > 0 ? *height : a.height, a.height - top);
        if (left < 0 || top < 0 || w_px <= 0 || h_px <= 0) {
            return {};
        }
        XImage* image = XGetImage(Dpy(), w, left, top, static_cast<unsigned>(w_px),
                                  static_cast<unsigned>(h_px), AllPlanes, ZPixmap);
        if (image == nullptr) {
            return {};
        }
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w_px) * h_px);
        for (int y = 0; y < h_px; ++y) {
            for (int x = 0; x < w_px; ++x) {
                pixels[static_cast<std::size_t>(y) * w_px + x] =
                    static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
            }
        }
        XDestroyImage(image);
        *width = w_px;
        *height = h_px;
        return pixels;
    }

    // Pixels of the area that are clearly red (the selected tab, the logo).
    int RedPixels(Window w, int left, int top, int right, int bottom) {
        int width = right - left;
        int height = bottom - top;
        int red = 0;
        for (const std::uint32_t p : Capture(w, left, top, &width, &height)) {
            const int r = static_cast<int>(p >> 16 & 0xFF);
            const int g = static_cast<int>(p >> 8 & 0xFF);
            const int b = static_cast<int>(p & 0xFF);
            red += r > 150 && g < 90 && b < 90 ? 1 : 0;
        }
        return red;
    }

    // Kept by the test run as a picture of the window.
    bool SavePng(Window w, const std::string& path) {
        int width = 0;
        int height = 0;
        auto pixels = Capture(w, 0, 0, &width, &height);
        if (pixels.empty()) {
            return false;
        }
        cairo_surface_t* surface =
            cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                CAIRO_FORMAT_RGB24, width, height, width * 4);
        std::error_code ec;
        fs::create_directories(fs::path(path).parent_path(), ec);
        const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(surface);
        return ok;
    }

    // Presses the left button at one screen point, moves and lets go at another.
    void Drag(int x0, int y0, int x1, int y1) {
        XTestFakeMotionEvent(Dpy(), -1, x0, y0, 0);
        XTestFakeButtonEvent(Dpy(), 1, True, 0);
        XSync(Dpy(), False);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (int step = 1; step <= 5; ++step) {
            XTestFakeMotionEvent(Dpy(), -1, x0 + (x1 - x0) * step / 5, y0 + (y1 - y0) * step / 5,
                                 0);
            XSync(Dpy(), False);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        XTestFakeButtonEvent(Dpy(), 1, False, 0);
        XSync(Dpy(), False);
    }
    void Click(int x, int y) {
        XTestFakeMotionEvent(Dpy(), -1, x, y, 0);
        XTestFakeButtonEvent(Dpy(), 1, True, 0);
        XTestFakeButtonEvent(Dpy(), 1, False, 0);
        XSync(Dpy(), False);
    }
    // Moves the pointer away so that nothing hovers the window.
    void Park() {
        XTestFakeMotionEvent(Dpy(), -1, Width() - 1, Height() - 1, 0);
        XSync(Dpy(), False);
    }

    // Whether a viewable top-level window other than the given one is titled
    // with the text (the program's tooltip is named by what it shows).
    bool ShowsWindowTitled(Window main, const std::string& text) {
        for (const Window w : Stacking()) {
            if (w != main && Viewable(w) && Title(w) == text) {
                return true;
            }
        }
        return false;
    }
    void MoveTo(int x, int y) {
        XTestFakeMotionEvent(Dpy(), -1, x, y, 0);
        XSync(Dpy(), False);
    }

    // A viewable top-level window of that width other than the given one
    // (the program's pop-up menu); its frame, or nothing.
    std::optional<XRectangle> FindPopup(Window main, int width) {
        std::optional<XRectangle> found;
        for (const Window w : Stacking()) {
            if (w != main && w != CoverWindow() && Viewable(w) && Frame(w).width == width) {
                found = Frame(w);
            }
        }
        return found;
    }
};

class ProgramXTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!shell_test::HaveDisplay()) {
            GTEST_SKIP() << "DISPLAY is not set";
        }
        // The program maps windows, shows a tray icon and takes the pointer.
        tray_lock_ = std::make_unique<shell_test::TrayLock>();
        input_lock_ = std::make_unique<shell_test::XInputLock>();
        ASSERT_TRUE(screen_.Ok());
        screen_.Park();
    }

    std::unique_ptr<Child> Start(const ProgramFolder& folder, std::vector<std::string> extra = {}) {
        std::vector<std::string> argv = {KOVRIN_PATH, "--program-dir", folder.Path()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return std::make_unique<Child>(argv);
    }
    // The program's main window once it is shown and painted; 0 otherwise.
    // (Painted: the logo's red shows; a covered window cannot be read.)
    Window MainWindow(const std::string& name, bool painted = true) {
        return MainWindowOn(screen_, name, painted);
    }
    Window MainWindowOn(Screen& screen, const std::string& name, bool painted = true) {
        Window w = 0;
        const bool ok = WaitFor(20000, [&] {
            w = kovrin::platform::FindMarkedWindow(name);
            return w != 0 && screen.Viewable(w) && (!painted || LogoShows(screen, w));
        });
        return ok ? w : 0;
    }
    // The logo's red shows (a covered window cannot be read).
    static bool LogoShows(Screen& screen, Window w) {
        return screen.RedPixels(w, 20, 5, 60, 45) > 50;
    }
    // Text number id of the program's English language file.
    static std::string Text(int id) {
        return kovrin::ReadLanguageText(std::string(KOVRIN_BUILD_PROGRAM_DIR) +
                                            "/language/1033.lan",
                                        kovrin::kDialogSection, id);
    }
    int Quit(const ProgramFolder& folder, int lparam) {
        Child ctl({KOVRINCTL_PATH, "--program-dir", folder.Path(), "quit-request",
                   std::to_string(lparam)});
        const auto status = ctl.Wait(10000);
        return status ? *status : -1;
    }

    UserFolders user_;
    std::unique_ptr<shell_test::TrayLock> tray_lock_;
    std::unique_ptr<shell_test::XInputLock> input_lock_;
    Screen screen_;
};

// One row of a query on an SQLite file, its columns joined with '|'; empty
// when there is none.
inline std::string QueryRow(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string row;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                row += (i > 0 ? "|" : "") + std::string(text != nullptr ? text : "");
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(db);
    return row;
}

} // namespace program_x
