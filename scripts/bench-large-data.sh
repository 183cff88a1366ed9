#!/usr/bin/env bash
# bench-large-data.sh [KOVRINCTL]: time and peak memory of kovrinctl on
# large but valid data: a config.xml of 100,000 models (one mode each) and a
# layout of 1,000,000 keys (about 44 MB). Prints wall time and maximum
# resident set size per run, as /usr/bin/time measures them. Use a Release
# build for figures to compare (default: build-release/bin/kovrinctl).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
CTL=${1:-$ROOT/build-release/bin/kovrinctl}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

python3 - "$WORK" <<'PY'
import os, sys
work = sys.argv[1]
os.makedirs(f"{work}/models/layouts")
os.makedirs(f"{work}/keys/layouts")
with open(f"{work}/models/config.xml", "w", newline="") as f:
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<config>\r\n<device.info>\r\n")
    for i in range(100_000):
        f.write(f'<keyboard name="M{i}" device_type="{201 + i % 99}" device_info="l{i}">'
                f'<mode value="0" vid="3A5C" pid="{i % 65536:04X}"/></keyboard>\r\n')
    f.write("</device.info>\r\n<software name=\"Kovrin\"/>\r\n</config>\r\n")
with open(f"{work}/keys/config.xml", "w", newline="") as f:
    f.write('<config><device.info><keyboard name="Huge" device_type="201" device_info="huge">'
            '<mode value="0" vid="3A5C" pid="0201"/></keyboard></device.info></config>\r\n')
with open(f"{work}/keys/layouts/huge.xml", "w", newline="") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\r\n<device.info>\r\n'
            '<Keyboard row_count="6" col_count="21">\r\n<KeyItems>\r\n')
    for i in range(1_000_000):
        f.write(f'<key code="{i % 256:X}" key_index="{i % 110}" icon="abc"/>\r\n')
    f.write("</KeyItems>\r\n</Keyboard>\r\n</device.info>\r\n")
PY

measure() {
  local what=$1; shift
  /usr/bin/time -f "%e s  %M KiB" -o "$WORK/time" "$@" >/dev/null 2>"$WORK/err" ||
    { echo "$what: failed"; cat "$WORK/err"; return 1; }
  printf '%-40s %s\n' "$what" "$(cat "$WORK/time")"
}
printf '%-40s %s\n' "config.xml size" "$(stat -c %s "$WORK/models/config.xml") bytes"
printf '%-40s %s\n' "layout file size" "$(stat -c %s "$WORK/keys/layouts/huge.xml") bytes"
measure "catalogue, 100000 models" "$CTL" --program-dir "$WORK/models" catalogue
measure "catalogue --layout, 1000000 keys" "$CTL" --program-dir "$WORK/keys" catalogue --layout Huge
