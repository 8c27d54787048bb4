#!/usr/bin/env bash
# The one test command: installs what is missing, builds with sanitizers, runs every test.
# QV_JOBS overrides the parallel jobs, which are otherwise sized to the machine's cores and memory.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/setup-deps.sh

# A sanitizer build's compiler or linker takes up to about 2 GiB, so memory can bound the jobs
# before the cores do.
if [ -z "${QV_JOBS:-}" ]; then
  memory_kib="$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo)"
  by_memory=$(( memory_kib / (2 * 1024 * 1024) ))
  QV_JOBS="$(nproc)"
  [ "$by_memory" -lt "$QV_JOBS" ] && QV_JOBS="$by_memory"
  [ "$QV_JOBS" -lt 1 ] && QV_JOBS=1
fi
export QV_JOBS

build_start=$SECONDS
bash scripts/build.sh ci
build_seconds=$(( SECONDS - build_start ))

export QT_QPA_PLATFORM=offscreen
test_start=$SECONDS
status=0
(cd build/ci && ctest --output-on-failure -j "$QV_JOBS") || status=$?
test_seconds=$(( SECONDS - test_start ))

printf 'Build: %d min %02d s, tests: %d min %02d s, with %d jobs.\n' \
  $(( build_seconds / 60 )) $(( build_seconds % 60 )) $(( test_seconds / 60 )) $(( test_seconds % 60 )) "$QV_JOBS"
exit "$status"
