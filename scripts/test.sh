#!/usr/bin/env bash
# Sets up, builds and runs every test of both programs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUILLON_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh"
cd "$build"
ctest --output-on-failure --parallel "${QUILLON_JOBS:-$(nproc)}" "$@"
