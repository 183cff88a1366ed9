// The decision taken for a key's program, address, text or profile function,
// its one-line form, and running it through recorded effects.

#include "keys/KeyAction.h"
#include "tests/support/FakeKeyActionEffects.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace kovrin::keys {
namespace {

using Kind = KeyActionKind;
using Refusal = KeyActionRefusal;

// Every row has id 7; the type picks where the input lies, as the cases show: 8 reads the path
// from param, 9 the address and 10 the text from macro_desc, 11 the profile id from param.
KeyOtherRow Row(int type, std::string desc, std::string param = {}) {
    KeyOtherRow row;
    row.id = 7;
    row.type = type;
    row.macro_desc = std::move(desc);
    row.param = std::move(param);
    return row;
}

// Profile 9 is deliberately absent, and 42 lets a two-digit id be accepted.
const std::set<int> kExistingProfiles = {1, 2, 3, 42};

bool ProfileExists(int id) {
    return kExistingProfiles.count(id) != 0;
}

struct AddressCase {
    const char* text;
    const char* address; // nullptr when refused
    Refusal refusal;
};

TEST(KeyActionTest, AddressRules) {
    const AddressCase cases[] = {
        {"example.com", "http://www.example.com", Refusal::None},
        {"www.x.org", "http://www.x.org", Refusal::None},
        {"docs.x.org/www.y", "http://docs.x.org/www.y", Refusal::None},
        {"example.com:8080/a", "http://www.example.com:8080/a", Refusal::None},
        {"www.x.org/?to=http://y", "http://www.x.org/?to=http://y", Refusal::None},
        {"https://a/b?c", "https://a/b?c", Refusal::None},
        {"http://example.com", "http://example.com", Refusal::None},
        {"HTTPS://A/b", "https://A/b", Refusal::None},
        {"https://x", "https://x", Refusal::None},
        {"file:///etc/passwd", nullptr, Refusal::BadScheme},
        {"javascript:alert(1)", nullptr, Refusal::BadScheme},
        {"JavaScript:alert(1)", nullptr, Refusal::BadScheme},
        {"mailto:a@b.c", nullptr, Refusal::BadScheme},
        {"ftp://x.org", nullptr, Refusal::BadScheme},
        {"http:x.org", nullptr, Refusal::BadScheme},
        {"://x.org", nullptr, Refusal::BadScheme},
        {"1x://y", nullptr, Refusal::BadScheme},
        {"example.com\nrm -rf /", nullptr, Refusal::ControlCharacters},
        {"https://a/\tb", nullptr, Refusal::ControlCharacters},
        {"x.org\x7f", nullptr, Refusal::ControlCharacters},
        {"", nullptr, Refusal::EmptyText},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.text);
        Refusal refusal = Refusal::None;
        // The refusal out-value is compared only for refused cases; the decision below also checks
        // that accepted ones carry Refusal::None.
        const auto address = KeyActionAddress(c.text, &refusal);
        if (c.address != nullptr) {
            ASSERT_TRUE(address.has_value());
            EXPECT_EQ(*address, c.address);
        } else {
            EXPECT_FALSE(address.has_value());
            EXPECT_EQ(refusal, c.refusal);
        }
        // The same rules hold for a stored type 9 row.
        const KeyActionDecision d = DecideKeyAction(Row(9, c.text), ProfileExists);
        EXPECT_EQ(d.kind, c.address != nullptr ? Kind::Open : Kind::None);
        EXPECT_EQ(d.target, c.address != nullptr ? c.address : "");
        EXPECT_EQ(d.refusal, c.refusal);
    }
}

struct DecisionCase {
    const char* what;
    std::optional<KeyOtherRow> row;
    Kind kind;
    const char* line; // DescribeKeyAction
    Refusal refusal;
};

// Paths are accepted only when they start with '/', spaces included; pasted text is shown with
// backslash, newline, tab and other control bytes escaped while UTF-8 letters stay as they are; a
// profile id must be a positive decimal that fits an int, so "0", "-1", "2x", "" and "4294967298"
// are all refused.
TEST(KeyActionTest, DecisionsAndTheirLines) {
    const DecisionCase cases[] = {
        {"absolute executable", Row(8, "Editor", "/usr/bin/editor"), Kind::Launch,
         "launch /usr/bin/editor", Refusal::None},
        {"document", Row(8, "Notes", "/home/u/notes a.txt"), Kind::Launch,
         "launch /home/u/notes a.txt", Refusal::None},
        {"folder", Row(8, "Home", "/home/u/"), Kind::Launch, "launch /home/u/", Refusal::None},
        {"relative path", Row(8, "x", "bin/editor"), Kind::None,
         "the program path is not an absolute path", Refusal::PathNotAbsolute},
        {"Windows path", Row(8, "x", "C:\\x.exe"), Kind::None,
         "the program path is not an absolute path", Refusal::PathNotAbsolute},
        {"option", Row(8, "x", "-rf"), Kind::None, "the program path is not an absolute path",
         Refusal::PathNotAbsolute},
        {"shell text", Row(8, "x", "$(rm -rf ~)"), Kind::None,
         "the program path is not an absolute path", Refusal::PathNotAbsolute},
        {"path with a newline", Row(8, "x", "/bin/true\n/bin/false"), Kind::None,
         "the path or address holds control characters", Refusal::ControlCharacters},
        {"empty path", Row(8, "x", ""), Kind::None, "the key action is empty", Refusal::EmptyText},
        {"address in the display text", Row(9, "example.com", "ignored"), Kind::Open,
         "open http://www.example.com", Refusal::None},
        {"text", Row(10, "h\xc3\xa9llo w\xc3\xb6rld"), Kind::Paste,
         "paste h\xc3\xa9llo w\xc3\xb6rld", Refusal::None},
        {"text of two lines", Row(10, "a\\b\nc\td\x01"), Kind::Paste, "paste a\\\\b\\nc\\td\\x01",
         Refusal::None},
        {"empty text", Row(10, ""), Kind::None, "the key action is empty", Refusal::EmptyText},
        {"profile", Row(11, "Profile 2", "2"), Kind::Switch, "switch 2", Refusal::None},
        {"profile of two digits", Row(11, "", "42"), Kind::Switch, "switch 42", Refusal::None},
        {"missing profile", Row(11, "Profile 9", "9"), Kind::None, "no such profile",
         Refusal::ProfileMissing},
        {"empty profile id", Row(11, "Profile", ""), Kind::None, "the profile id is not a number",
         Refusal::BadProfileId},
        {"profile id with text", Row(11, "Profile", "2x"), Kind::None,
         "the profile id is not a number", Refusal::BadProfileId},
        {"profile id 0", Row(11, "Profile", "0"), Kind::None, "the profile id is not a number",
         Refusal::BadProfileId},
        {"negative profile id", Row(11, "Profile", "-1"), Kind::None,
         "the profile id is not a number", Refusal::BadProfileId},
        {"profile id beyond int", Row(11, "Profile", "4294967298"), Kind::None,
         "the profile id is not a number", Refusal::BadProfileId},
        {"missing row", std::nullopt, Kind::None, "no such key action", Refusal::MissingRow},
        {"macro type", Row(3, "Macro 1", "1"), Kind::None,
         "the key has no program, address, text or profile to act on", Refusal::NotAnAction},
        {"type 0", Row(0, "", ""), Kind::None,
         "the key has no program, address, text or profile to act on", Refusal::NotAnAction},
    };
    for (const DecisionCase& c : cases) {
        SCOPED_TRACE(c.what);
        const KeyActionDecision d = DecideKeyAction(c.row, ProfileExists);
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(d.refusal, c.refusal);
        EXPECT_EQ(DescribeKeyAction(d), c.line);
        // A switch carries its id in d.profile; target stays empty.
        if (c.kind == Kind::Switch) {
            EXPECT_TRUE(d.target.empty());
        }
    }
}

// The predicate is asked exactly once, with the id parsed from param, and not with the number in
// the display text.
TEST(KeyActionTest, ProfileSwitchAsksOnlyAboutTheStoredId) {
    std::vector<int> asked;
    const auto d = DecideKeyAction(Row(11, "Profile 3", "3"), [&](int id) {
        asked.push_back(id);
        return true;
    });
    EXPECT_EQ(d.kind, Kind::Switch);
    EXPECT_EQ(d.profile, 3);
    EXPECT_EQ(asked, std::vector<int>{3});
    // Without a way to tell, no profile is taken to exist.
    EXPECT_EQ(DecideKeyAction(Row(11, "", "3"), nullptr).refusal, Refusal::ProfileMissing);
}

// Each accepted row runs twice, with the fake effect reporting true and then false: RunKeyAction
// must hand back the effect's own result and make exactly one recorded call.
TEST(KeyActionTest, RunCallsOnlyTheDecidedEffect) {
    const std::pair<KeyOtherRow, const char*> started[] = {
        {Row(8, "x", "/usr/bin/editor"), "launch /usr/bin/editor"},
        {Row(9, "example.com"), "open http://www.example.com"},
        {Row(10, "hello"), "paste hello"},
        {Row(11, "", "2"), "switch 2"},
    };
    for (const auto& [row, call] : started) {
        SCOPED_TRACE(call);
        for (const bool effect_result : {true, false}) {
            test::FakeKeyActionEffects rec;
            rec.result = effect_result;
            EXPECT_EQ(RunKeyAction(DecideKeyAction(row, ProfileExists), rec.Effects()),
                      effect_result);
            EXPECT_EQ(rec.calls, std::vector<std::string>{call});
        }
    }
    // Refusals cover a Windows path, shell text, disallowed schemes, control characters, empty
    // text, a missing profile and the non-action type 5.
    const KeyOtherRow refused[] = {
        Row(8, "x", "C:\\x.exe"),
        Row(8, "x", "$(reboot)"),
        Row(9, "file:///etc/passwd"),
        Row(9, "javascript:alert(1)"),
        Row(9, "a\nb"),
        Row(10, ""),
        Row(11, "", "9"),
        Row(5, "x", "/bin/true"),
    };
    // A refused decision runs no effect at all and reports false.
    for (const KeyOtherRow& row : refused) {
        SCOPED_TRACE(row.macro_desc + "|" + row.param);
        test::FakeKeyActionEffects rec;
        EXPECT_FALSE(RunKeyAction(DecideKeyAction(row, ProfileExists), rec.Effects()));
        EXPECT_TRUE(rec.calls.empty());
    }
    // An effect the caller did not supply is a failure, not a crash.
    EXPECT_FALSE(RunKeyAction(DecideKeyAction(Row(10, "x"), ProfileExists), KeyActionEffects{}));
}

} // namespace
} // namespace kovrin::keys
