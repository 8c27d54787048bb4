#!/usr/bin/env bash
# Configures and builds one configuration: ci (sanitizers), tsan (ThreadSanitizer, run by hand), release (-O2 -g: the call-stack text of error reports names files and lines) or debug.
# Usage: scripts/build.sh [ci|release|debug] [extra cmake arguments...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
config="${1:-release}"
shift || true

case "$config" in
  ci)      flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" -DQV_SANITIZE=ON) ;;
  tsan)    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" -DQV_TSAN=ON) ;;
  release) flags=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -g -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -g -DNDEBUG") ;;
  debug)   flags=(-DCMAKE_BUILD_TYPE=Debug) ;;
  *) echo "unknown configuration: $config (ci, tsan, release or debug)" >&2; exit 2 ;;
esac

# Share the compiler cache between checkouts of this tree.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR=1

# Debug sections are linked compressed: the sanitizer and debugger read them, and each test
# program, which links the whole program in, takes a third less disk.
flags+=(-DCMAKE_EXE_LINKER_FLAGS=-Wl,--compress-debug-sections=zlib
        -DCMAKE_SHARED_LINKER_FLAGS=-Wl,--compress-debug-sections=zlib
        -DCMAKE_MODULE_LINKER_FLAGS=-Wl,--compress-debug-sections=zlib)

jobs="${QV_JOBS:-$(nproc)}"
cmake -S "$root" -B "$root/build/$config" -G Ninja "${flags[@]}" "$@"
# QV_BUILD_TARGET=program builds only the program, its libraries and plug-ins.
cmake --build "$root/build/$config" -j "$jobs" --target "${QV_BUILD_TARGET:-all}"
