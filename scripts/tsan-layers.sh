#!/usr/bin/env bash
# Builds the map-layer tests with ThreadSanitizer in build/tsan and runs them: the layers' worker
# threads, the zoom and scroll stress tests (10,000 polygons; two maps of one geography), the map
# canvas and the map window. Run by hand (not part of ctest). Qt is not instrumented: the test
# programs tell the sanitizer what Qt's locks order (tests/tsan/QtLockAnnotations.cpp), and
# tests/tsan-qt.supp names the Qt frames whose reports are not ours.
# Usage: scripts/tsan-layers.sh [gtest filter]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/tsan"
filter="${1:-*}"
targets=(test_quorvanta_graphicsitems test_quorvanta_layers test_quorvanta_mapcanvas test_quorvanta_mapwindow)

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" -DQV_TSAN=ON \
  -DCMAKE_EXE_LINKER_FLAGS=-Wl,--compress-debug-sections=zlib \
  -DCMAKE_SHARED_LINKER_FLAGS=-Wl,--compress-debug-sections=zlib \
  -DCMAKE_MODULE_LINKER_FLAGS=-Wl,--compress-debug-sections=zlib
cmake --build "$build" -j "${QV_JOBS:-3}" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS="suppressions=$root/tests/tsan-qt.supp halt_on_error=0 exitcode=66 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
status=0
for target in "${targets[@]}"; do
  echo "== $target"
  "$build/bin/$target" --gtest_filter="$filter" || status=1
done
if [ "$status" -ne 0 ]; then
  echo "ThreadSanitizer or a test reported a failure" >&2
fi
exit "$status"
