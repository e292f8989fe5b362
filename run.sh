#!/usr/bin/env bash
# Sets up the machine, builds Quillarn and runs its main job. Until the main window
# stands, the job shows what the platform layer sees of this machine, then the window
# system's demonstration program: in a window when a display is there, else on the
# memory screen, writing a screenshot of it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh release
bin=build/release/os2
"$bin/os2info"
if [ -n "${DISPLAY:-}" ] && [ "${PM_SCREEN:-}" != headless ]; then
  exec "$bin/tools/pmdemo/pmdemo"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
PM_SCREEN=headless PM_AUTOMATION="$work/pm.sock" "$bin/tools/pmdemo/pmdemo" &
demo=$!
"$bin/tools/pmctl/pmctl" --socket "$work/pm.sock" wait --frame 200 --timeout 20 >/dev/null
"$bin/tools/pmctl/pmctl" --socket "$work/pm.sock" screenshot "$PWD/build/release/screen.png"
kill -TERM "$demo"
wait "$demo"
echo "run: screenshot of the demonstration written to build/release/screen.png"
