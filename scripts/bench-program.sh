#!/usr/bin/env bash
# bench-program.sh [RUNS] [IDLE_SECONDS]: builds a Release tree in
# build-release/ and measures the windowed program from outside with
# bench_program, once plain and once against a simulated keyboard, and a
# plain Qt window of the same size as the reference: time from exec to the
# first painted frame (RUNS starts, default 5), memory with the window open,
# and CPU use and wake-ups per thread over IDLE_SECONDS idle (default 60).
# Runs under a private X server with a temporary HOME. Qt 6 is installed with
# apt-get for the reference when missing; without it the reference is
# skipped.
#
#   scripts/bench-program.sh          # about 2.5 minutes
#   scripts/bench-program.sh 3 10     # quick look
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
RUNS=${1:-5}
IDLE=${2:-60}
BUILD=$ROOT/build-release

if ! dpkg-query -W -f='${Status}' qt6-base-dev 2>/dev/null | grep -q "install ok installed"; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    qt6-base-dev >/dev/null || echo "(Qt 6 not installed: no reference window)"
  # A tree configured before Qt was there looks for it again.
  rm -f "$BUILD/CMakeCache.txt" "$BUILD/build.ninja"
fi
TARGETS="kovrin kovrinctl bench_program"
KOVRIN_BUILD_TARGETS="$TARGETS" "$ROOT/scripts/build.sh" "$BUILD" \
  -DCMAKE_BUILD_TYPE=Release -DKOVRIN_BUILD_TESTS=OFF
if grep -q bench_qt_reference "$BUILD/build.ninja"; then
  cmake --build "$BUILD" --target bench_qt_reference
fi

measure() {
  # with-services.sh gives each run its own HOME and XDG folders.
  "$ROOT/scripts/with-services.sh" "$BUILD/bench/bench_program" --runs "$RUNS" --idle "$IDLE" \
    "$BUILD/bin/kovrin" "$@"
}
echo "== plain start"
measure
echo
echo "== simulated keyboard"
measure --simulate "Kovrin Bolt 104"
if [ -x "$BUILD/bench/bench_qt_reference" ]; then
  echo
  echo "== reference: a plain Qt 6 window of the same size"
  "$ROOT/scripts/with-services.sh" "$BUILD/bench/bench_program" --runs "$RUNS" --idle "$IDLE" \
    --reference "$BUILD/bench/bench_qt_reference"
fi
