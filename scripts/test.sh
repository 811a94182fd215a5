#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (the GUI ones under a virtual X display).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "${SONDRIX_BUILD_DIR:-$root/build}"
xvfb-run -a -s "-screen 0 1920x1200x24" ctest --output-on-failure -j "$(nproc)" "$@"
