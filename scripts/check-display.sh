#!/usr/bin/env bash
# Starts the program through scripts/run.sh on a virtual display and checks what a user sees:
# the main window's centre shows the empty workspace's grey (200, 200, 200); SIGTERM closes the
# window like its close button, the program exits with 0 and removes its cache folder.
# Runs with a home folder of its own, so the user's settings and files are not touched.
# QV_RUN_CONFIG chooses the build that scripts/run.sh starts (release unless set).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/setup-deps.sh
bash scripts/build.sh "${QV_RUN_CONFIG:-release}"

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config/Pendlecott"
# The welcome dialog would stand in front of the window's centre.
printf '[General]\nNoWelcome=true\n' > "$home/.config/Pendlecott/Quorvanta.conf"

env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME HOME="$home" \
  xvfb-run -a -s "-screen 0 1280x1024x24" python3 scripts/check_display.py "$home"
