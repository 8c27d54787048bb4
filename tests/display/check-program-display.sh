#!/usr/bin/env bash
# The display check of scripts/check-display.sh for an already built program, as a test: a home
# folder of its own, a virtual display, the workspace grey at the window's centre, exit 0 on
# SIGTERM and the cache folder removed.
# Usage: check-program-display.sh PROGRAM
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
program="$1"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config/Pendlecott"
printf '[General]\nNoWelcome=true\n' > "$home/.config/Pendlecott/Quorvanta.conf"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME \
  HOME="$home" ASAN_OPTIONS=detect_leaks=0:detect_odr_violation=0 \
  xvfb-run -a -s "-screen 0 1280x1024x24" python3 "$here/../../scripts/check_display.py" "$home" "$program"
