#!/usr/bin/env bash
# Builds the readers' libFuzzer harnesses with clang (ASan and UBSan) in build/fuzz and runs each for
# the given time, all at once at low priority, then prints executions and findings per harness.
# Usage: scripts/fuzz.sh [seconds per harness, default 60] [harness names...]
# Findings (crash-*, timeout-*, oom-*, leak-*) land in build/fuzz/findings/<harness>/ and only those of
# this run are counted; copy each into fuzz/<harness>/regressions/ once the reader is mended, so that
# ctest replays it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true

# The fuzzer runtime comes with Debian's clang.
packages=(clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

build="$root/build/fuzz"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DQV_FUZZ=ON -DQV_BUILD_TESTS=OFF >/dev/null
nice -n 19 cmake --build "$build" -j "${QV_JOBS:-$(nproc)}"

harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for dir in "$root"/fuzz/*/; do
    name="$(basename "$dir")"
    # Folders without a libFuzzer harness (support code, the corpora of replay-only harnesses) are skipped.
    [ -x "$build/bin/fuzz_$name" ] && harnesses+=("$name")
  done
fi

# Fresh seeds from the project's own writers join the committed corpus and the regression files.
seeds="$build/seeds"
rm -rf "$seeds"
QT_QPA_PLATFORM=offscreen "$build/bin/fuzz_seeds" "$seeds" >/dev/null

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:detect_odr_violation=0:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Findings of earlier runs stay where they are; only those newer than this mark are counted.
mkdir -p "$build/findings"
start="$build/findings/.run-start"
touch "$start"
pids=()
for name in "${harnesses[@]}"; do
  work="$build/corpus/$name"
  findings="$build/findings/$name"
  mkdir -p "$work" "$findings"
  cp -n "$root/fuzz/$name/corpus/"* "$root/fuzz/$name/regressions/"* "$seeds/$name/"* "$work/" 2>/dev/null || true
  # The coordinate systems the tests compare with PROJ are public .prj texts.
  [ "$name" = wkt ] && cp -n "$root/tests/data/esri_wkt/"*.prj "$work/" 2>/dev/null || true
  # A finding stops a libFuzzer run; -fork keeps fuzzing after one and keeps every finding.
  (cd "$findings" && nice -n 19 "$build/bin/fuzz_$name" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
      -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=65536 -artifact_prefix="$findings/" \
      "$work" >"$build/findings/$name.log" 2>&1) &
  pids+=($!)
done
for pid in "${pids[@]}"; do
  wait "$pid" || true
done

printf '%-14s %14s %9s\n' harness executions findings
for name in "${harnesses[@]}"; do
  log="$build/findings/$name.log"
  # The fork mode's status lines carry the total of executions so far.
  execs="$(grep -o 'exec/s: [0-9]*\|#[0-9]*' "$log" | grep -o '^#[0-9]*' | tail -1 | tr -d '#')"
  found="$(find "$build/findings/$name" -type f -newer "$start" \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' \) | wc -l)"
  printf '%-14s %14s %9s\n' "$name" "${execs:-0}" "$found"
done
