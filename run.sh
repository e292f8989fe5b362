#!/usr/bin/env bash
# Sets up the machine, builds Quillarn and runs its main job.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh release
exec build/release/os2/os2info "$@"
