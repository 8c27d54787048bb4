#!/usr/bin/env bash
# Builds the readers' libFuzzer harnesses with clang (ASan and UBSan) in build/fuzz and runs each for
# the given time at low priority, QV_FUZZ_PARALLEL (default 3) at once with QV_FUZZ_WORKERS (default 1)
# fuzzing processes each, then prints executions, wall time and findings per harness.
# Usage: scripts/fuzz.sh [seconds per harness, default 60] [harness names...]
# A round of every harness takes about ceil(harnesses / QV_FUZZ_PARALLEL) x seconds (see fuzz/README.md).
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
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 "$build/bin/fuzz_shell_seeds" "$seeds" >/dev/null 2>&1 || true

export QT_QPA_PLATFORM=offscreen
# The harnesses' scratch files live in memory where it can hold them: the program syncs a saved
# project to disk, and on a disk each sync would cost more than reading an input.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  scratch="$(mktemp -d /dev/shm/qvfuzz.XXXXXX)"
  trap 'rm -rf "$scratch"' EXIT
  export TMPDIR="$scratch"
fi
export ASAN_OPTIONS="detect_leaks=1:detect_odr_violation=0:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# What the font and platform libraries keep for the life of the process is no leak of ours (as in ctest).
export LSAN_OPTIONS="suppressions=$root/tests/lsan-fontconfig.supp"
# Findings of earlier runs stay where they are; only those newer than this mark are counted.
mkdir -p "$build/findings"
start="$build/findings/.run-start"
touch "$start"
parallel="${QV_FUZZ_PARALLEL:-3}"
workers="${QV_FUZZ_WORKERS:-1}"
# QV_FUZZ_PIN=1 gives each running harness a core of its own (cores 0 to QV_FUZZ_PARALLEL - 1):
# the readers spread work over every core they see, so unpinned harnesses running side by side
# take each other's time and a round's figures depend on what else ran beside each one.
slots="$build/findings/.slots"
rm -rf "$slots"
mkdir -p "$slots"
take_slot() {
  local i
  for (( i = 0; i < parallel; ++i )); do
    mkdir "$slots/$i" 2>/dev/null && { echo "$i"; return; }
  done
  echo 0
}
run() {
  local name="$1" work="$build/corpus/$1" findings="$build/findings/$1" extra=() pin=()
  local slot
  slot="$(take_slot)"
  [ "${QV_FUZZ_PIN:-0}" = 1 ] && pin=(taskset -c "$slot")
  mkdir -p "$work" "$findings"
  cp -n "$root/fuzz/$name/corpus/"* "$root/fuzz/$name/regressions/"* "$seeds/$name/"* "$work/" 2>/dev/null || true
  # The coordinate systems the tests compare with PROJ are public .prj texts.
  [ "$name" = wkt ] && cp -n "$root/tests/data/esri_wkt/"*.prj "$work/" 2>/dev/null || true
  # Formats with keywords have a dictionary beside their corpus.
  for file in "$root/fuzz/$name/"*.dict; do
    [ -f "$file" ] && extra=(-dict="$file")
  done
  # A harness may carry libFuzzer flags of its own, one a line (see fuzz/README.md).
  if [ -f "$root/fuzz/$name/libfuzzer.flags" ]; then
    while read -r flag; do
      [ -n "$flag" ] && extra+=("$flag")
    done <"$root/fuzz/$name/libfuzzer.flags"
  fi
  local began
  began="$(date +%s)"
  # A finding stops a libFuzzer run; -fork keeps fuzzing after one and keeps every finding.
  # libFuzzer's timeout handler frees memory inside its signal handler: when the alarm lands while
  # the sanitizer's allocator holds its lock, the job waits on that lock for ever and its parent
  # with it. The watchdog ends such a run (its whole process group) five minutes after its time.
  (cd "$findings" && timeout -k 30 $(( seconds + 300 )) nice -n 19 "${pin[@]}" "$build/bin/fuzz_$name" -fork="$workers" \
      -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
      -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=65536 -artifact_prefix="$findings/" \
      "${extra[@]}" "$work" >"$build/findings/$name.log" 2>&1) || true
  echo $(( $(date +%s) - began )) >"$build/findings/$name.seconds"
  rmdir "$slots/$slot"
}
for name in "${harnesses[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
    wait -n || true
  done
  run "$name" &
done
wait || true

printf '%-18s %14s %8s %9s\n' harness executions seconds findings
for name in "${harnesses[@]}"; do
  log="$build/findings/$name.log"
  # The fork mode's status lines carry the total of executions so far.
  execs="$(grep -o 'exec/s: [0-9]*\|#[0-9]*' "$log" | grep -o '^#[0-9]*' | tail -1 | tr -d '#')"
  found="$(find "$build/findings/$name" -type f -newer "$start" \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' \) | wc -l)"
  printf '%-18s %14s %8s %9s\n' "$name" "${execs:-0}" "$(cat "$build/findings/$name.seconds" 2>/dev/null)" "$found"
done
