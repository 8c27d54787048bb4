#!/usr/bin/env bash
# The first-hour test on a virtual X display through the xcb platform, where dialogs and pop-ups are
# real windows. Run after scripts/test.sh has built build/ci; screenshots go to build/ci/artefacts/firsthour/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export QT_QPA_PLATFORM=xcb
export LSAN_OPTIONS="suppressions=$here/tests/lsan-fontconfig.supp"
exec timeout 600 xvfb-run -a -s "-screen 0 1600x1200x24" "$here/build/ci/bin/test_quorvanta_firsthour"
