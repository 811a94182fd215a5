#!/usr/bin/env bash
# Installs what is missing, builds, and starts SONDRIX with any audio files or folders given.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" --target SONDRIX
exec "${SONDRIX_BUILD_DIR:-$root/build}/SONDRIX" "$@"
