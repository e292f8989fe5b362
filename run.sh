#!/usr/bin/env bash
# Sets up the machine, builds Quillarn and runs its main job: Quillarn opens the sample
# archive that the build made with the real Zip. In a window when a display is there,
# else on the memory screen, writing a screenshot of the main window.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh release
build=$PWD/build/release
# The program names files in the layer's drive form: Z: is the host's root.
sample="Z:$(echo "$build/sample/Sample.zip" | tr '/' '\\')"
if [ -n "${DISPLAY:-}" ] && [ "${PM_SCREEN:-}" != headless ]; then
  exec "$build/bin/Quillarn" "$sample"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pmctl=$build/os2/tools/pmctl/pmctl
PM_SCREEN=headless PM_AUTOMATION="$work/pm.sock" "$build/bin/Quillarn" "$sample" &
program=$!
"$pmctl" --socket "$work/pm.sock" wait --frame 3000 --timeout 30 >/dev/null
sleep 2  # the listing is read on a thread of its own
# The sample archive has a comment, which the open shows in the comments window: close it
# so that the screenshot shows the main window.
if "$pmctl" --socket "$work/pm.sock" wait --frame 3090 --timeout 5 >/dev/null 2>&1; then
  "$pmctl" --socket "$work/pm.sock" click 3053 --frame 3090 >/dev/null
  sleep 1
fi
"$pmctl" --socket "$work/pm.sock" screenshot "$build/screen.png"
kill -TERM "$program"
wait "$program" || true
echo "run: screenshot of Quillarn's main window with the sample archive in build/release/screen.png"
