#!/usr/bin/env bash
# check-layers.sh [ROOT]: checks that no source file under ROOT (default: this
# repository) includes a header from a layer it must not reach. Prints each
# offending include as FILE:LINE and exits 1 when there is one.
#
# From the top: app/shell/ and mainwindow/; the pages (keys/, macros/,
# lighting/, settings/, pages/); services/ and tessel/; the core (device/,
# store/, xml/, base/ and the rest of app/); platform/.
set -euo pipefail
ROOT=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$ROOT"

PAGES="keys macros lighting settings pages"

# Sets why to the reason FILE may not include INCLUDE, empty when it may.
reason() {
    local file=$1 include=$2 folders
    why=
    case $file in
    device/* | store/* | xml/* | base/*)
        folders="app mainwindow tessel platform services $PAGES"
        reason_below "$include" "$folders" "the core (device/, store/, xml/, base/)"
        ;;
    platform/*)
        case $include in
        device/HidBackend.h | device/HidrawEvents.h) ;;
        device/*)
            why="platform/ may include from device/ only the interfaces it implements"
            why+=" (device/HidBackend.h, device/HidrawEvents.h)"
            ;;
        esac
        ;;
    tessel/*)
        reason_below "$include" "app device store xml mainwindow services $PAGES" "tessel/"
        ;;
    services/*)
        reason_below "$include" "app/shell mainwindow $PAGES" "services/"
        ;;
    keys/* | macros/* | lighting/* | settings/* | pages/*)
        reason_below "$include" "app/shell mainwindow" "a page"
        ;;
    app/shell/* | app/ctl/*) ;;
    app/*)
        folders="app/shell mainwindow tessel services $PAGES"
        reason_below "$include" "$folders" "app/ outside app/shell/ and app/ctl/"
        ;;
    esac
}

# Sets why to the rule when INCLUDE lies in one of FOLDERS.
reason_below() {
    local include=$1 folders=$2 who=$3 folder
    for folder in $folders; do
        if [[ $include == "$folder"/* ]]; then
            why="$who must not include from $folder/"
            return
        fi
    done
}

# Sets include to the path from ROOT: "../" and "./" count from the file's
# folder.
resolve() {
    local file=$1
    case $include in
    ./* | ../*) include=$(realpath -m --relative-to=. "$(dirname "$file")/$include") ;;
    *..*) include=$(realpath -m --relative-to=. "$include") ;;
    esac
}

folders=()
for folder in device store xml base platform tessel app services $PAGES; do
    [ -d "$folder" ] && folders+=("$folder")
done
[ ${#folders[@]} -gt 0 ] || exit 0

failed=0
include_line='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]+)[">]'
while IFS=: read -r file line text; do
    [[ $text =~ $include_line ]] || continue
    include=${BASH_REMATCH[1]}
    resolve "$file"
    reason "$file" "$include"
    if [ -n "$why" ]; then
        echo "$file:$line: includes $include: $why" >&2
        failed=1
    fi
done < <(grep -rnE "$include_line" "${folders[@]}" \
    --include='*.h' --include='*.hpp' --include='*.inc' --include='*.c' \
    --include='*.cc' --include='*.cpp' --include='*.cxx' || true)

if [ $failed -ne 0 ]; then
    echo "check-layers: includes above cross the layers (see README, Layers)" >&2
fi
exit $failed
