#pragma once
// A program folder of the test's own whose English and Chinese language
// files hold the texts the key tables read.

#include "app/Language.h"
#include "app/Paths.h"
#include "tests/support/TempDir.h"

#include <string>

namespace kovrin::test {

class KeyTexts {
public:
    KeyTexts() {
        folder_.Write("language/1033.lan", "[KB.DIALOG]\n65=Profile\n331=Macro\n202=Disable key\n"
                                           "234=Volume up\n252=My computer\n704=Ctrl+V (Paste)\n"
                                           "715=Alt+F4 (Close window)\n");
        folder_.Write("language/2052.lan", "[KB.DIALOG]\n65=配置方案\n331=宏\n202=禁用按键\n");
        SetProgramFolder(folder_.path());
        SetLanguageId(kDefaultLanguageId);
    }
    ~KeyTexts() {
        SetProgramFolder("");
        SetLanguageId(kDefaultLanguageId);
    }
    KeyTexts(const KeyTexts&) = delete;
    KeyTexts& operator=(const KeyTexts&) = delete;

private:
    TempDir folder_;
};

} // namespace kovrin::test
