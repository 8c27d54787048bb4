#!/usr/bin/env bash
# Runs the command on the current X display under openbox, as on a desktop where a window manager
# decides which window is on top; openbox is started first and ended with the command, which finds
# its process id in QV_WINDOW_MANAGER_PID (to hold it still for a while, as a busy desktop does).
# Usage (inside xvfb-run): with-window-manager.sh COMMAND [ARGUMENTS...]
set -euo pipefail
config="$(mktemp -d)"
# A manager the command held still and left so is woken first, or it would not end.
trap 'kill -CONT "$manager" 2>/dev/null || true; kill "$manager" 2>/dev/null || true; wait "$manager" 2>/dev/null || true; rm -rf "$config"' EXIT
# A configuration of its own, so that no user's openbox settings change what the test meets.
XDG_CONFIG_HOME="$config" openbox --sm-disable &
manager=$!
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q '#' && break
  kill -0 "$manager" 2>/dev/null || { echo "openbox did not start" >&2; exit 1; }
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q '#' || { echo "openbox did not take the display" >&2; exit 1; }
QV_WINDOW_MANAGER_PID="$manager" "$@"
