#!/usr/bin/env bash
# The one test command: installs what is missing, builds with sanitizers, runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/setup-deps.sh
bash scripts/build.sh ci

export QT_QPA_PLATFORM=offscreen
cd build/ci
ctest --output-on-failure -j "${QV_JOBS:-$(nproc)}"
