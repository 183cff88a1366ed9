/*
 * Checks the language-text lookup: GetText reads an INI-style file language/<id>.lan under the
 * program folder that SetUp points at a fresh temporary folder, and returns the value of a numeric
 * key from the dialog section as UTF-8. The program folder and language id are global, so SetUp
 * and TearDown reset both around every test. The cases cover UTF-8 with and without mark and
 * UTF-16 in either byte order, missing files, sections and keys, rereading after changes, reuse of
 * a file's texts while it stays unchanged, a cap of 259 UTF-16 units, quote stripping, and the
 * start language taken from the stored LCID setting.
 */
#include "app/Language.h"
#include "app/Paths.h"
#include "app/Settings.h"
#include "base/Utf.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

using namespace kovrin;

namespace {

// Writes the byte-order mark, then each UTF-16 unit as two bytes, high byte first for big endian.
// For example, U+4E2D becomes 4E 2D or 2D 4E, and the astral character is written as its two
// surrogate units.
std::string Utf16Bytes(std::u16string_view text, bool big_endian) {
    std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char hi = static_cast<char>(unit >> 8);
        const char lo = static_cast<char>(unit & 0xFF);
        bytes += big_endian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return bytes;
}

class LanguageTest : public ::testing::Test {
protected:
    // The program folder and language id are process-wide, so each test starts from the temporary
    // folder and the default id and puts them back afterwards.
    void SetUp() override {
        SetProgramFolder(program.path());
        SetLanguageId(kDefaultLanguageId);
    }
    void TearDown() override {
        SetProgramFolder("");
        SetLanguageId(kDefaultLanguageId);
    }
    test::TempDir program;
};

TEST_F(LanguageTest, ReadsEveryEncodingTheFilesComeIn) {
    // The value mixes characters of two, three and four UTF-8 bytes; the last one is a surrogate
    // pair in UTF-16.
    const std::u16string ini = u"[KB.DIALOG]\r\n10=Exit \u00E9\u4E2D\U0001F600\r\n";
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"utf8", Utf16ToUtf8(ini)},
        {"utf8 with mark", "\xEF\xBB\xBF" + Utf16ToUtf8(ini)},
        {"utf16le", Utf16Bytes(ini, false)},
        {"utf16be", Utf16Bytes(ini, true)},
    };
    for (const auto& f : files) {
        // Every encoding overwrites the same file, so each GetText has to read it again.
        program.Write("language/1033.lan", f.bytes);
        EXPECT_EQ(GetText(10), "Exit \xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80") << f.name;
    }
}

TEST_F(LanguageTest, MissingFileSectionOrKeyGivesEmptyText) {
    // No file has been written yet.
    EXPECT_EQ(GetText(10), "");
    program.Write("language/1033.lan", "[OTHER]\n10=elsewhere\n[kb.dialog]\n11=Quit\n");
    EXPECT_EQ(GetText(10), "");
    EXPECT_EQ(GetText(11), "Quit"); // section names ignore case
    // This overload names the section; an unknown one gives empty text like a missing key.
    EXPECT_EQ(GetText("NOPE", 11), "");
}

// The files are rewritten without aging, and each change shows at the next lookup; switching the
// id reads the other language's file.
TEST_F(LanguageTest, LooksUpAgainEveryTime) {
    program.Write("language/1033.lan", "[KB.DIALOG]\n5=One\n");
    program.Write("language/2052.lan", "[KB.DIALOG]\n5=\xE4\xB8\x80\n");
    EXPECT_EQ(GetText(5), "One");
    program.Write("language/1033.lan", "[KB.DIALOG]\n5=Two\n");
    EXPECT_EQ(GetText(5), "Two");
    SetLanguageId(2052);
    EXPECT_EQ(GetText(5), "\xE4\xB8\x80");
}

// A file last changed long ago is read once and kept; a change of its
// content, a file put in its place, or its removal still shows at the next
// lookup.
TEST_F(LanguageTest, KeptTextsFollowChangesOfTheFile) {
    namespace fs = std::filesystem;
    const std::string file = program / "language/1033.lan";
    // Backdates the file's write time so that it counts as long unchanged.
    const auto write_aged = [&](const std::string& bytes, int minutes_ago) {
        program.Write("language/1033.lan", bytes);
        fs::last_write_time(file,
                            fs::file_time_type::clock::now() - std::chrono::minutes(minutes_ago));
    };
    write_aged("[KB.DIALOG]\n5=One\n", 60);
    EXPECT_EQ(GetText(5), "One");
    EXPECT_EQ(GetText(5), "One");
    // The new text has the same size and the file is the same, so only the content and write time
    // differ.
    write_aged("[KB.DIALOG]\n5=Two\n", 50); // same size, same file
    EXPECT_EQ(GetText(5), "Two");
    program.Write("language/new.lan", "[KB.DIALOG]\n5=Six\n");
    fs::last_write_time(program / "language/new.lan", fs::last_write_time(file));
    // The renamed file has the same size and times as the one it replaces; only the file itself
    // differs.
    fs::rename(program / "language/new.lan", file); // another file, same times
    EXPECT_EQ(GetText(5), "Six");
    fs::remove(file);
    EXPECT_EQ(GetText(5), "");
    write_aged("[KB.DIALOG]\n5=Back\n", 40);
    EXPECT_EQ(GetText(5), "Back");
}

// For text 3, 100 ASCII units plus 159 of the 200 three-byte characters, each one UTF-16 unit,
// make 259. For text 2, 258 plus a two-unit character would be 260, so the cut drops that
// character and the tail.
TEST_F(LanguageTest, LongTextsAreCutTo259UnitsOnACharacterBoundary) {
    const std::string ascii(300, 'a');
    // 258 units, then a character that takes two units: it no longer fits.
    const std::string astral = std::string(258, 'b') + "\xF0\x9F\x98\x80" + "tail";
    const std::string cjk = std::string(100, 'c') + [] {
        std::string s;
        for (int i = 0; i < 200; ++i) {
            s += "\xE4\xB8\xAD";
        }
        return s;
    }();
    program.Write("language/1033.lan",
                  "[KB.DIALOG]\n1=" + ascii + "\n2=" + astral + "\n3=" + cjk + "\n");
    EXPECT_EQ(GetText(1), std::string(259, 'a'));
    EXPECT_EQ(GetText(2), std::string(258, 'b'));
    const std::string three = GetText(3);
    EXPECT_EQ(Utf16Length(three), 259u);
    EXPECT_TRUE(IsValidUtf8(three));
}

TEST_F(LanguageTest, QuotedValuesLoseTheirQuotes) {
    // Quotes keep the spaces inside them; an unquoted value is trimmed.
    program.Write("language/1033.lan", "[KB.DIALOG]\n7=\"  spaced  \"\n8= plain \n");
    EXPECT_EQ(GetText(7), "  spaced  ");
    EXPECT_EQ(GetText(8), "plain");
}

} // namespace

namespace {

// A stored id counts only when its language file exists: 1031 has none, and -5 and abc fall back
// to the default as well.
TEST_F(LanguageTest, StartsInTheStoredLanguageOnlyWhenItsFileIsThere) {
    test::UserFolders user;
    program.Write("language/1033.lan", "[KB.DIALOG]\r\n10=Exit\r\n");
    program.Write("language/2052.lan", "[KB.DIALOG]\r\n10=X\r\n");
    const struct {
        const char* stored;
        int start;
    } cases[] = {
        {nullptr, kDefaultLanguageId}, // never chosen
        {"2052", 2052},
        {"1031", kDefaultLanguageId}, // no such file
        {"-5", kDefaultLanguageId},
        {"abc", kDefaultLanguageId},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "(none)");
        RegReadInt("LCID"); // makes the settings file
        // The none case runs first, before any LCID is written; later cases overwrite the same
        // setting.
        if (c.stored != nullptr) {
            ASSERT_TRUE(RegWriteString("LCID", c.stored));
        }
        EXPECT_EQ(StartLanguageId(), c.start);
    }
}

} // namespace
