// The program's tray icon: the skin's icon and the device name as its tip,
// clicks to the program's callbacks, and removal. Against the test watcher on
// the session bus, on the UI library's loop.

#include "tests/platform/FakeTrayHosts.h"
#include "tests/platform/ShellTestSupport.h"
#include "tests/support/TempDir.h"

#include "app/shell/Tray.h"
#include "base/Utf.h"
#include "tessel/Manager.h"

#include <gtest/gtest.h>

#include <cairo.h>

using kovrin::Tray;
using shell_test::FakeWatcher;
using shell_test::RunFor;

namespace {

// An icon file holding one PNG entry: a w x h picture, opaque green with a
// half-transparent blue top-left pixel.
std::string IconFile(int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    auto* px = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
    // The stride is in bytes; dividing by 4 gives the pixels per row, one 32-bit word each in
    // ARGB32.
    const int stride = cairo_image_surface_get_stride(s) / 4;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Opaque green: alpha 0xFF and green 0xFF in cairo's native ARGB word.
            px[y * stride + x] = 0xFF00FF00u;
        }
    }
    px[0] = 0x80000080u; // premultiplied: alpha 0x80, blue 0xFF
    // Tells cairo the pixels were written directly, before the surface is encoded.
    cairo_surface_mark_dirty(s);
    std::string png;
    // The callback appends each chunk the encoder produces to the string passed as closure.
    cairo_surface_write_to_png_stream(
        s,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &png);
    cairo_surface_destroy(s);
    // Little-endian writer, low byte first: 22 becomes 0x16 0x00.
    auto le16 = [](std::string& b, unsigned v) {
        b.push_back(static_cast<char>(v & 0xFF));
        b.push_back(static_cast<char>(v >> 8 & 0xFF));
    };
    auto le32 = [&](std::string& b, unsigned v) {
        le16(b, v & 0xFFFF);
        le16(b, v >> 16);
    };
    std::string ico;
    // Header: reserved 0, type 1, one entry.
    le16(ico, 0);
    le16(ico, 1);
    le16(ico, 1);
    // Entry: width and height as single bytes, then no palette and a reserved byte, one plane, 32
    // bits per pixel, the PNG's size, and offset 22. That offset is 6 header bytes plus 16 entry
    // bytes, so the PNG starts right after the entry.
    ico.push_back(static_cast<char>(w & 0xFF));
    ico.push_back(static_cast<char>(h & 0xFF));
    ico.push_back(0);
    ico.push_back(0);
    le16(ico, 1);
    le16(ico, 32);
    le32(ico, static_cast<unsigned>(png.size()));
    le32(ico, 22);
    return ico + png;
}

class TrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both the display and the session bus are needed; without either, the test is skipped
        // before the UI starts.
        if (!shell_test::HaveDisplay() || !shell_test::HaveSessionBus()) {
            GTEST_SKIP() << "needs DISPLAY and DBUS_SESSION_BUS_ADDRESS";
        }
        // The lock is held from before the UI starts until the fixture is destroyed, after
        // TearDown.
        lock_ = std::make_unique<shell_test::TrayLock>();
        std::string error;
        ASSERT_TRUE(Tessel::Manager::InitUiThread(&error)) << error;
        // The tray looks for the skin icon under this temporary folder.
        Tessel::Manager::SetProgramFolder(program_.path());
        watcher_ = std::make_unique<FakeWatcher>(*Tessel::Manager::Loop(), true);
        ASSERT_TRUE(watcher_->Ok()) << watcher_->Error();
    }
    void TearDown() override {
        // The watcher goes first, while the loop it was built on still exists. Without a display
        // the test was skipped before the UI started, so there is nothing to shut down.
        watcher_.reset();
        if (shell_test::HaveDisplay()) {
            Tessel::Manager::SetProgramFolder("");
            Tessel::Manager::ShutdownUi();
        }
    }
    // Records each callback as a string in events_; the menu entry also records its coordinates.
    Tray::Callbacks Recorder() {
        Tray::Callbacks c;
        c.on_activate = [this] { events_.push_back("activate"); };
        c.on_context_menu = [this](int x, int y) {
            events_.push_back("menu " + std::to_string(x) + " " + std::to_string(y));
        };
        return c;
    }
    // Used both to wait until a condition holds and, with a condition that never holds, to let the
    // loop run for a set time.
    bool Run(unsigned ms, const std::function<bool()>& done) {
        return RunFor(*Tessel::Manager::Loop(), ms, done);
    }

    std::unique_ptr<shell_test::TrayLock> lock_;
    kovrin::test::TempDir program_;
    std::unique_ptr<FakeWatcher> watcher_;
    std::vector<std::string> events_;
};

TEST_F(TrayTest, IconShowsTheSkinPictureAndTheDeviceNameAndReportsClicks) {
    program_.Write("skins/theme1/Kovrin.ico", IconFile(32, 24));
    Tray tray;
    ASSERT_TRUE(tray.Add("Kovrin Test", Recorder()));
    EXPECT_TRUE(tray.Shown());
    // Shown holds at once; Available holds only after the registration has gone through the loop.
    ASSERT_TRUE(Run(5000, [&] { return tray.Available(); }));
    const std::string service = watcher_->Registered().at(0);

    EXPECT_EQ(watcher_->GetToolTipTitle(service), std::optional<std::string>("Kovrin Test"));
    EXPECT_EQ(watcher_->GetString(service, "Title"), std::optional<std::string>("Kovrin Test"));
    const auto pixmaps = watcher_->GetPixmaps(service, "IconPixmap");
    ASSERT_TRUE(pixmaps);
    ASSERT_EQ(pixmaps->size(), 1u);
    EXPECT_EQ((*pixmaps)[0].width, 32);
    EXPECT_EQ((*pixmaps)[0].height, 24);
    ASSERT_EQ((*pixmaps)[0].bytes.size(), 32u * 24u * 4u);
    // The first two pixels are delivered as alpha, red, green, blue bytes: the half-transparent
    // one, then an opaque green one.
    const std::vector<std::uint8_t> first(pixmaps->at(0).bytes.begin(),
                                          pixmaps->at(0).bytes.begin() + 8);
    // Straight alpha: the half-transparent pixel is full blue.
    EXPECT_EQ(first, (std::vector<std::uint8_t>{0x80, 0, 0, 0xFF, 0xFF, 0, 0xFF, 0}));

    const struct {
        const char* method;
        const char* event; // nothing for a middle click
    } cases[] = {
        {"Activate", "activate"},
        {"ContextMenu", "menu 640 700"},
        {"SecondaryActivate", nullptr},
    };
    for (const auto& c : cases) {
        events_.clear();
        // Every method gets the coordinates 640, 700; only the context menu passes them on to the
        // callback.
        ASSERT_TRUE(watcher_->Call(service, c.method, 640, 700)) << c.method;
        if (c.event != nullptr) {
            ASSERT_TRUE(Run(2000, [&] { return !events_.empty(); })) << c.method;
            EXPECT_EQ(events_, std::vector<std::string>{c.event});
        } else {
            // Running the loop for 100 ms gives any stray event time to arrive before the check.
            Run(100, [] { return false; });
            EXPECT_TRUE(events_.empty()) << c.method;
        }
    }

    // A second Add fails while the icon is shown. After Remove and once the name has left the bus,
    // Add works again.
    EXPECT_FALSE(tray.Add("Kovrin Test", Recorder())) << "shown already";
    tray.Remove();
    EXPECT_FALSE(tray.Shown());
    EXPECT_FALSE(tray.Available());
    EXPECT_TRUE(Run(3000, [&] { return watcher_->NameGone(service); }));
    EXPECT_TRUE(tray.Add("Kovrin Test", Recorder())) << "may be added again";
    EXPECT_TRUE(Run(5000, [&] { return tray.Available(); }));
}

TEST_F(TrayTest, MissingIconFileStillAddsTheIcon) {
    // nullptr writes no icon file at all; the text is a file that is not an icon. Either way the
    // icon is added with an empty pixmap list.
    for (const char* content : {static_cast<const char*>(nullptr), "not an icon"}) {
        if (content != nullptr) {
            program_.Write("skins/theme1/Kovrin.ico", content);
        }
        Tray tray;
        ASSERT_TRUE(tray.Add("Kovrin Test", Recorder()));
        ASSERT_TRUE(Run(5000, [&] { return tray.Available(); }));
        // back() is used because the earlier pass registered a name too.
        const auto pixmaps = watcher_->GetPixmaps(watcher_->Registered().back(), "IconPixmap");
        ASSERT_TRUE(pixmaps);
        EXPECT_TRUE(pixmaps->empty());
    }
}

TEST_F(TrayTest, TipIsTheDeviceNameCutTo256Characters) {
    // 255 units before the emoji, whose surrogate pair would end at 257.
    const std::string long_name = std::string(251, 'k') + "ÄÖÜ✓😀😀";
    EXPECT_EQ(Tray::ToolTipFor("Kovrin"), "Kovrin");
    const std::string cut = Tray::ToolTipFor(long_name);
    EXPECT_EQ(kovrin::Utf16Length(cut), 255u);
    EXPECT_EQ(cut, std::string(251, 'k') + "ÄÖÜ✓");
    const std::string exact = std::string(256, 'x');
    // Exactly 256 single-unit characters fit; the extra "y" is dropped.
    EXPECT_EQ(Tray::ToolTipFor(exact + "y"), exact);

    Tray tray;
    ASSERT_TRUE(tray.Add(long_name, Recorder()));
    ASSERT_TRUE(Run(5000, [&] { return tray.Available(); }));
    EXPECT_EQ(watcher_->GetToolTipTitle(watcher_->Registered().at(0)),
              std::optional<std::string>(cut));
}

TEST(TrayWithoutUi, AddNeedsTheUiLoop) {
    Tray tray;
    // Without InitUiThread, Add fails and nothing is shown. Remove on a tray that was never added
    // is still allowed.
    EXPECT_FALSE(tray.Add("Kovrin", Tray::Callbacks{}));
    EXPECT_FALSE(tray.Shown());
    EXPECT_FALSE(tray.Available());
    tray.Remove();
}

} // namespace
