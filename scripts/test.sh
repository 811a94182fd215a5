#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (each GUI test process on a virtual X display of its own).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "${SONDRIX_BUILD_DIR:-$root/build}"
ctest --output-on-failure -j "$(nproc)" "$@"
