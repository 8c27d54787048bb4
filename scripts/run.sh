#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts the program.
# QV_RUN_CONFIG=ci or debug starts that configuration's build instead.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/setup-deps.sh
config="${QV_RUN_CONFIG:-release}"
# The program, its libraries and plug-ins: tests, harnesses and benchmarks build in scripts/test.sh
# and scripts/fuzz.sh.
QV_BUILD_TARGET=program bash scripts/build.sh "$config"

program="$root/build/$config/bin/quorvanta"
if [ ! -x "$program" ]; then
  echo "The build did not produce $program." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found. Run it under a virtual display: xvfb-run -a scripts/run.sh" >&2
  exit 1
fi
exec "$program" "$@"
