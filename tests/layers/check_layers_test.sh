#!/usr/bin/env bash
# check_layers_test.sh CHECKER SOURCE_DIR: runs the layer checker on small
# trees made here. A tree where every layer includes only what it may passes;
# the same tree with one forbidden include planted fails and names the file
# and line. Last, the checker passes on the real source tree.
set -uo pipefail
CHECKER=$1
SOURCE_DIR=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# write FILE LINE...: the file with one line per argument.
write() {
    local file=$1
    shift
    mkdir -p "$(dirname "$file")"
    printf '%s\n' "$@" >"$file"
}

clean_tree() {
    local root=$1
    write "$root/device/DeviceManager.cpp" '#include "device/HidBackend.h"' '#include "base/Utf.h"' \
        '#include <vector>'
    write "$root/store/Db.cpp" '#include "base/Files.h"' '#include "xml/XmlDocument.h"'
    write "$root/xml/XmlEncoding.cpp" '#include "base/Files.h"'
    write "$root/base/Files.cpp" '#include "base/Files.h"' '#include <unistd.h>'
    write "$root/platform/hid/HidapiBackend.cpp" '#include "device/HidBackend.h"'
    write "$root/platform/udev/Udev.h" '#include "device/HidrawEvents.h"'
    write "$root/tessel/Manager.cpp" '#include "platform/Files.h"' '#include "tessel/MWindow.h"'
    write "$root/app/Paths.cpp" '#include "device/Catalogue.h"' '#include "platform/Files.h"'
    write "$root/app/shell/main.cpp" '#include "mainwindow/KeyboardDlg.h"' \
        '#include "platform/hid/HidapiBackend.h"' '#include "tessel/Manager.h"'
    write "$root/app/ctl/main.cpp" '#include "platform/hid/HidapiBackend.h"' \
        '#include "app/QuitRequest.h"'
    write "$root/mainwindow/KeyboardDlg.cpp" '#include "app/shell/Tray.h"' '#include "services/WaitDlg.h"'
    write "$root/tests/device/Test.cpp" '#include "platform/hid/HidapiBackend.h"'
    write "$root/services/PageControls.cpp" '#include "tessel/MWindow.h"' '#include "app/Language.h"'
    write "$root/keys/KeyPage.cpp" '#include "services/Page.h"' '#include "tessel/MWindow.h"' \
        '#include "store/KeyboardDatabase.h"'
}

root="$WORK/clean"
clean_tree "$root"
if ! out=$(bash "$CHECKER" "$root" 2>&1); then
    fail "clean tree refused: $out"
fi

# FILE|INCLUDE LINE: the include line planted as line 3 of FILE.
cases=(
    'device/Bad.cpp|#include "app/Paths.h"'
    'device/Bad.h|#include "mainwindow/KeyboardDlg.h"'
    'device/sub/Bad.cpp|#include "lighting/LightPage.h"'
    'device/Bad.cpp|#include "../app/DeviceName.h"'
    'device/Bad.cpp|  #  include <platform/hid/HidapiBackend.h>'
    'store/Bad.cpp|#include "platform/Files.h"'
    'store/Bad.cpp|#include "keys/KeyPage.h"'
    'xml/Bad.cpp|#include "services/WaitDlg.h"'
    'xml/Bad.inc|#include "macros/MacroPage.h"'
    'base/Bad.cpp|#include "tessel/Manager.h"'
    'base/Bad.h|#include "settings/SettingsPage.h"'
    'platform/hid/Bad.cpp|#include "device/DeviceManager.h"'
    'platform/Bad.h|#include "device/HidBackendExtra.h"'
    'tessel/Bad.cpp|#include "app/Worker.h"'
    'tessel/controls/Bad.cpp|#include "device/KeyboardLayout.h"'
    'tessel/Bad.cpp|#include "store/KeyboardDatabase.h"'
    'tessel/Bad.cpp|#include "xml/XmlDocument.h"'
    'tessel/Bad.cpp|#include "mainwindow/KeyboardDlg.h"'
    'tessel/Bad.cpp|#include "pages/KeysPage.h"'
    'app/Bad.cpp|#include "mainwindow/KeyboardDlg.h"'
    'app/Bad.cpp|#include "app/shell/Tray.h"'
    'app/Bad.h|#include "tessel/Manager.h"'
    'app/Bad.cpp|#include "services/WaitDlg.h"'
    'app/sub/Bad.cpp|#include "lighting/LightPage.h"'
    'tessel/Bad.cpp|#include "services/Page.h"'
    'services/Bad.cpp|#include "mainwindow/KeyboardDlg.h"'
    'services/Bad.cpp|#include "keys/KeyPage.h"'
    'keys/Bad.cpp|#include "mainwindow/KeyboardDlg.h"'
    'settings/Bad.cpp|#include "app/shell/Tray.h"'
)
for c in "${cases[@]}"; do
    file=${c%%|*}
    line=${c#*|}
    root="$WORK/planted"
    rm -rf "$root"
    clean_tree "$root"
    write "$root/$file" '// planted' '#include <string>' "$line"
    if out=$(bash "$CHECKER" "$root" 2>&1); then
        fail "$file with [$line] passed"
    elif ! grep -qF "$file:3:" <<<"$out"; then
        fail "$file with [$line]: the report does not name $file:3: $out"
    fi
done

if ! out=$(bash "$CHECKER" "$SOURCE_DIR" 2>&1); then
    fail "the source tree crosses the layers: $out"
fi

echo "${#cases[@]} planted includes, $failures failures"
[ $failures -eq 0 ]
