#!/usr/bin/env bash
# runpath_check.sh DIR: checks the run paths (DT_RUNPATH and DT_RPATH) of
# every ELF executable and shared library below DIR. An empty entry, or one
# that is neither absolute nor relative to $ORIGIN, makes the dynamic loader
# look for libraries relative to the current folder, where anyone may plant
# one; each such file is named and the script exits 1.
set -uo pipefail
DIR=$1
failures=0
checked=0

# True for an entry the loader does not read relative to the current folder.
safe_entry() {
  case $1 in
  /*) return 0 ;;
  '$ORIGIN' | '$ORIGIN/'* | '${ORIGIN}' | '${ORIGIN}/'*) return 0 ;;
  *) return 1 ;;
  esac
}

while IFS= read -r -d '' f; do
  [ "$(head -c 4 "$f" 2>/dev/null | od -An -c | tr -d ' \n')" = '177ELF' ] || continue
  checked=$((checked + 1))
  while IFS= read -r line; do
    kind=$(sed -n 's/.*(\(RUNPATH\|RPATH\)).*/\1/p' <<<"$line")
    path=$(sed -n 's/.*\[\(.*\)\]$/\1/p' <<<"$line")
    # Split on ':' keeping empty entries, also a trailing one.
    IFS=: read -r -a entries <<<"$path:"
    for entry in "${entries[@]}"; do
      if ! safe_entry "$entry"; then
        echo "FAIL: $f: $kind [$path] holds the entry '$entry'"
        failures=$((failures + 1))
        break
      fi
    done
  done < <(readelf -d "$f" 2>/dev/null | grep -E '\((RUNPATH|RPATH)\)')
done < <(find "$DIR" -type f \( -perm -u+x -o -name '*.so' -o -name '*.so.*' \) \
  -not -path '*/CMakeFiles/*' -print0)

if [ "$checked" -eq 0 ]; then
  echo "FAIL: no ELF file found below $DIR"
  exit 1
fi
if [ "$failures" -ne 0 ]; then
  echo "$failures of $checked ELF files have an empty or relative run path entry"
  exit 1
fi
echo "run paths of $checked ELF files checked"
