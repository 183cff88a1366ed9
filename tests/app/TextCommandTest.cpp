// kovrinctl text: a text that is there is printed, one that is not is an
// error naming the number and the language.

#include "app/Language.h"
#include "app/Paths.h"
#include "app/ctl/CtlCommand.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kovrin::ctl {
int RunText(CtlContext& context);
}

using namespace kovrin;

namespace {

TEST(TextCommand, PrintsATextOrSaysWhichOneIsMissing) {
    test::TempDir program;
    program.Write("language/1033.lan", "[KB.DIALOG]\r\n400=Per-key\r\n401=\r\n");
    program.Write("language/2052.lan", "[KB.DIALOG]\r\n400=Zh\r\n");
    program.Write("language/3082.lan", "[OTHER]\r\n400=Es\r\n");
    SetProgramFolder(program.path() + "/");
    const struct {
        std::vector<std::string> args;
        int exit_code;
        const char* out;
        const char* err; // expected part of the error output
    } cases[] = {
        {{"400"}, 0, "Per-key\n", ""},
        {{"401"}, 0, "\n", ""}, // there, and empty
        {{"402"}, 1, "", "no text 402 in 1033\n"},
        {{"400", "--lcid", "2052"}, 0, "Zh\n", ""},
        {{"401", "--lcid", "2052"}, 1, "", "no text 401 in 2052\n"},
        {{"400", "--lcid", "3082"}, 1, "", "no text 400 in 3082\n"}, // in another section
        {{"400", "--lcid", "7"}, 1, "", "no text 400 in 7: cannot read "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[2] : ""));
        SetLanguageId(kDefaultLanguageId);
        std::ostringstream out;
        std::ostringstream err;
        ctl::CtlContext context{out, err, c.args};
        EXPECT_EQ(ctl::RunText(context), c.exit_code);
        EXPECT_EQ(out.str(), c.out);
        EXPECT_NE(err.str().find(c.err), std::string::npos) << err.str();
        if (c.exit_code == 0) {
            EXPECT_EQ(err.str(), "");
        }
    }
    // The program's own lookup still gives the empty text for a missing one.
    SetLanguageId(kDefaultLanguageId);
    EXPECT_EQ(GetText(402), "");
    SetProgramFolder("");
}

} // namespace
