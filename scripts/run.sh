#!/usr/bin/env bash
# Sets up, builds and starts QuillonUni (QUILLON_PROGRAM=QuillonAnsi for the 8-bit one).
# Arguments go to the program, e.g. a project file or command-line switches.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUILLON_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh"
exec "$build/bin/${QUILLON_PROGRAM:-QuillonUni}" "$@"
