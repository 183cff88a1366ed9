// The fonts as the program sets them up (not pinned as in the headless
// session): the installed fonts stand behind the program's own faces, so
// every Chinese text finds its glyphs, while text asked for in a skin's font
// keeps the program's face even where an installed font has the same family;
// and fontconfig reads its configuration once.
//
// The process reads its fontconfig configuration through a file of its own
// that includes the system's, so that each reading of it can be counted.

#include "tests/tessel/FontProbe.h"

#include "tests/support/TempDir.h"

#include <pango/pangofc-fontmap.h>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

using font_probe::LanguageTexts;
using font_probe::Lay;

// Set before main, so before anything in the process asks fontconfig.
struct CountedConfiguration {
    CountedConfiguration() {
        file = dir / "fonts.conf";
        dir.Write("fonts.conf",
                  "<?xml version=\"1.0\"?>\n"
                  "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                  "<fontconfig><include>/etc/fonts/fonts.conf</include></fontconfig>\n");
        setenv("FONTCONFIG_FILE", file.c_str(), 1);
        reads = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (reads >= 0) {
            inotify_add_watch(reads, file.c_str(), IN_OPEN);
        }
    }
    ~CountedConfiguration() {
        if (reads >= 0) {
            close(reads);
        }
    }
    // Openings of the configuration file since the last call.
    int Opened() {
        int n = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = read(reads, buffer, sizeof buffer);
            if (got <= 0) {
                return n;
            }
            for (ssize_t at = 0; at < got;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                n += (e->mask & IN_OPEN) != 0 ? 1 : 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
    }

    kovrin::test::TempDir dir;
    std::string file;
    int reads = -1;
};
CountedConfiguration g_configuration;

// The program's fonts as the library adds them at a window's start.
void AddProgramFonts() {
    Tessel::FontRegistry& fonts = Tessel::FontRegistry::Instance();
    const std::string folder = Tessel::Manager::GetProgramFolder() + "font/";
    fonts.SetAlias("Arial", fonts.AddFontFile(folder + "Arial.ttf"));
    fonts.AddFontFile(folder + "Arial-Bold.ttf");
}

TEST(SystemFontsTest, ConfigurationIsReadOnce) {
    ASSERT_GE(g_configuration.reads, 0);
    AddProgramFonts();
    // Laying text out waits for the font map's own start.
    EXPECT_EQ(Lay("Kovrin", {"Arial", false}).unknown_glyphs, 0);
    EXPECT_EQ(Lay("键盘", {"Arial", true}).unknown_glyphs, 0);
    // Text is set with the configuration fontconfig made for the process.
    Tessel::FontRegistry& fonts = Tessel::FontRegistry::Instance();
    {
        std::lock_guard lock(fonts.Lock());
        PangoFontMap* map = pango_context_get_font_map(fonts.Context());
        EXPECT_EQ(pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(map)), FcConfigGetCurrent());
    }
    // Two readings close together may show as one here, never one as two.
    EXPECT_EQ(g_configuration.Opened(), 1);
}

TEST(SystemFontsTest, ChineseTextsFindTheirGlyphsInTheInstalledFonts) {
    AddProgramFonts();
    const auto texts = LanguageTexts(std::string(KOVRIN_SOURCE_DIR) + "/data/language/2052.lan");
    ASSERT_GT(texts.size(), 100u);
    for (const font_probe::Font& font : font_probe::LibraryFonts()) {
        int failed = 0;
        for (const auto& [id, text] : texts) {
            const int unknown = Lay(text, font).unknown_glyphs;
            if (unknown != 0 && ++failed <= 5) {
                ADD_FAILURE() << "text " << id << " \"" << text << "\" in " << font.name
                              << (font.bold ? " bold" : "") << ": " << unknown
                              << " characters without a glyph";
            }
        }
        EXPECT_EQ(failed, 0) << font.name << (font.bold ? " bold" : "")
                             << " (a CJK font such as fonts-wqy-microhei must be installed)";
    }
}

TEST(SystemFontsTest, TheProgramsOwnFacesWinOverInstalledFacesOfTheSameFamily) {
    AddProgramFonts();
    const auto own = font_probe::OwnFontFiles();
    // The build copies its faces from the system's font packages, so the
    // same families are installed.
    ASSERT_TRUE(std::filesystem::exists(
        "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"));
    const std::string text = "Keyboard settings 0123";
    for (const font_probe::Font& font : font_probe::LibraryFonts()) {
        const auto files = Lay(text, font).files;
        ASSERT_EQ(files.size(), 1u) << font.name;
        EXPECT_EQ(own.count(*files.begin()), 1u)
            << font.name << (font.bold ? " bold" : "") << " is set from " << *files.begin();
    }
}

} // namespace
