// Text in the headless session's pinned fonts: every shipped text of both
// languages finds a glyph for each character, and Latin text is set in the
// program's own faces only, as it always was.

#include "tests/tessel/FontProbe.h"

#include "tessel/HeadlessSession.h"

#include <gtest/gtest.h>

namespace {

using font_probe::LanguageTexts;
using font_probe::Lay;

// Builds the path of a shipped language file in the source tree from its locale id, so 2052 gives
// "<source>/data/language/2052.lan".
std::string LanguageFile(int lcid) {
    return std::string(KOVRIN_SOURCE_DIR) + "/data/language/" + std::to_string(lcid) + ".lan";
}

// Each test gets its own headless session over the built program's folder, constructed before the
// test body and destroyed after it.
class HeadlessFontTest : public ::testing::Test {
protected:
    Tessel::HeadlessSession ui{KOVRIN_BUILD_PROGRAM_DIR};
};

TEST_F(HeadlessFontTest, EveryShippedTextHasAGlyphForEachCharacter) {
    const auto fonts = font_probe::LibraryFonts();
    // The test treats the last entry of the library's font list as the tips' font, and an empty
    // name there as that font not being found.
    ASSERT_FALSE(fonts.back().name.empty()) << "the tips' font is missing";
    for (const int lcid : {1033, 2052}) {
        const auto texts = LanguageTexts(LanguageFile(lcid));
        // More than 100 texts per file keeps an unreadable or empty language file from passing
        // with nothing checked.
        ASSERT_GT(texts.size(), 100u) << lcid;
        for (const font_probe::Font& font : fonts) {
            int failed = 0;
            for (const auto& [id, text] : texts) {
                const int unknown = Lay(text, font).unknown_glyphs;
                // Only the first five texts without glyphs are reported for each font and
                // language, but failed keeps counting so the check below shows the full total.
                if (unknown != 0 && ++failed <= 5) {
                    ADD_FAILURE() << lcid << " text " << id << " \"" << text << "\" in "
                                  << font.name << (font.bold ? " bold" : "") << ": " << unknown
                                  << " characters without a glyph";
                }
            }
            // The check runs once per font and language, so each failing face is named once with
            // its count.
            EXPECT_EQ(failed, 0) << lcid << " in " << font.name << (font.bold ? " bold" : "")
                                 << " (a CJK font such as fonts-wqy-microhei must be installed)";
        }
    }
}

// For every font and every Latin text, each font file that lent glyphs to the text must be one of
// the program's own files; count 1 means the set holds it.
TEST_F(HeadlessFontTest, LatinTextIsSetInTheProgramsOwnFacesOnly) {
    const auto own = font_probe::OwnFontFiles();
    const auto fonts = font_probe::LibraryFonts();
    for (const font_probe::Font& font : fonts) {
        for (const auto& [id, text] : LanguageTexts(LanguageFile(1033))) {
            for (const std::string& file : Lay(text, font).files) {
                EXPECT_EQ(own.count(file), 1u)
                    << "text " << id << " in " << font.name << (font.bold ? " bold" : "")
                    << " takes glyphs from " << file;
            }
        }
    }
}

} // namespace
