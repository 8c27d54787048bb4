#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts the program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/setup-deps.sh
bash scripts/build.sh release

program="$root/build/release/bin/quorvanta"
if [ ! -x "$program" ]; then
  echo "The build did not produce $program." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found. Run it under a virtual display: xvfb-run -a scripts/run.sh" >&2
  exit 1
fi
exec "$program" "$@"
