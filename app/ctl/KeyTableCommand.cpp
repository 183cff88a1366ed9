/*
 * Implements kovrinctl keytable, printing each key table entry's evdev code, virtual key, its HID
 * usage in two hex digits, and its name, separated by tabs.
 */
#include "app/ctl/CtlCommand.h"
#include "device/KeyUsage.h"
#include "keys/KeyTable.h"

#include <cstdio>
#include <ostream>

namespace kovrin::ctl {

// kovrinctl keytable
int RunKeyTable(CtlContext& context) {
    if (!context.args.empty()) {
        context.err << "usage: kovrinctl keytable\n";
        return 2;
    }
    for (const KeyTableEntry& e : KeyTable()) {
        char usage[8];
        std::snprintf(usage, sizeof usage, "%02x", static_cast<unsigned>(KeyUsage(e.virtual_key)));
        context.out << e.evdev << '\t' << e.virtual_key << '\t' << usage << '\t' << e.name << '\n';
    }
    return 0;
}

} // namespace kovrin::ctl
