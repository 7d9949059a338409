#!/usr/bin/env bash
# Sets up, builds and starts QuillonUni (QUILLON_PROGRAM=QuillonAnsi for the 8-bit one).
# Arguments go to the program, e.g. a project file or command-line switches.
# Only the programs are built: no tests, benchmarks or fuzz targets, and only the
# packages that building and running need are installed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUILLON_BUILD_DIR:-$root/build}"
QUILLON_DEPS=run "$root/scripts/build.sh" \
  -DQUILLON_BUILD_TESTS=OFF -DQUILLON_BUILD_BENCH=OFF -DQUILLON_BUILD_FUZZ=OFF -DQUILLON_SANITIZE=
exec "$build/bin/${QUILLON_PROGRAM:-QuillonUni}" "$@"
