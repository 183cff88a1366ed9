/*
 * Prints the dialog-section text with the given number from the language file, first switching the
 * language when --lcid is given.
 */
#include "app/Language.h"
#include "app/Paths.h"
#include "app/ctl/CtlCommand.h"
#include "base/WinNumbers.h"

#include <ostream>

namespace kovrin::ctl {

// kovrinctl text N [--lcid L]
int RunText(CtlContext& context) {
    bool missing = false;
    const std::string lcid = TakeOption(context.args, "--lcid", &missing);
    if (missing || context.args.size() != 1) {
        context.err << "usage: kovrinctl text N [--lcid L]\n";
        return 2;
    }
    if (!lcid.empty()) {
        // The language is set before the path is built, so --lcid decides which file is read.
        SetLanguageId(ParseDecimal(lcid));
    }
    const int id = ParseDecimal(context.args[0]);
    const std::string path = LanguageFilePath(LanguageId());
    const TextLookup lookup = LookUpLanguageText(path, kDialogSection, id);
    if (!lookup.text) {
        // The message gains the file's read error when there is one, and only then ends its line.
        context.err << "kovrinctl: no text " << id << " in " << LanguageId();
        if (!lookup.file_error.empty()) {
            context.err << ": cannot read " << path << ": " << lookup.file_error;
        }
        context.err << '\n';
        return 1;
    }
    context.out << *lookup.text << '\n';
    return 0;
}

} // namespace kovrin::ctl
