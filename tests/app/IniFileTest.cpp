// Initialisation files: the index of a whole file finds what a lookup finds.

#include "app/IniFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovrin {
namespace {

TEST(IniIndexTest, FindsWhatALookupFinds) {
    const std::vector<std::string> texts = {
        "[KB.DIALOG]\n10=Exit\n11=Quit\n",
        "[kb.dialog]\r\n10 = spaced \r\n; 11=comment\r\n11=\"quoted \"\r\n12='single'\r\n",
        // Only the first section of a name counts, and in it the first line of a key.
        "[A]\n1=first\n1=second\n[B]\n1=b\n[a]\n1=again\n2=later\n",
        "1=before any section\n[A]\n=empty key\n2\n3==\n[ A ]x\n4=after odd header\n",
        "[A]\n5=\"\n6=\"'\n7=''\n[]\n8=unnamed\n[B\n9=broken header\n",
        "",
    };
    const std::vector<std::pair<std::string, std::string>> queries = {
        {"KB.DIALOG", "10"}, {"kb.Dialog", "11"}, {"KB.DIALOG", "12"}, {"A", "1"},
        {"a", "2"},          {"B", "1"},          {"A", "3"},          {"A", ""},
        {"A", "4"},          {"A", "5"},          {"A", "6"},          {"A", "7"},
        {"", "8"},           {"A", "9"},          {"", "1"},           {"C", "1"},
    };
    for (const std::string& text : texts) {
        const IniIndex index(text);
        for (const auto& [section, key] : queries) {
            EXPECT_EQ(index.Find(section, key), IniLookup(text, section, key))
                << "[" << section << "] " << key << " in\n"
                << text;
        }
    }
    // Some of the cases above, by value.
    const IniIndex index(texts[2]);
    EXPECT_EQ(index.Find("a", "1"), "first");
    EXPECT_EQ(index.Find("A", "2"), std::nullopt);
    EXPECT_EQ(IniIndex(texts[1]).Find("KB.DIALOG", "11"), "quoted ");
}

} // namespace
} // namespace kovrin
