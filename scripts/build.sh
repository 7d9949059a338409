#!/usr/bin/env bash
# Installs what is missing, configures and builds Quillon into build/ (or $QUILLON_BUILD_DIR).
# QUILLON_JOBS caps the parallel compile jobs (default: all cores); a ccache on PATH is used.
# QUILLON_DEPS names the package set (run or test, the default); arguments go to cmake.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUILLON_BUILD_DIR:-$root/build}"
jobs="${QUILLON_JOBS:-$(nproc)}"
"$root/scripts/install-deps.sh" "${QUILLON_DEPS:-test}"
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# Line tables only (-g1): backtraces keep their files and lines, and both programs with all
# their tests take under a gigabyte (full debug information took 3.2 GB and filled a CI disk).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" "${launcher[@]}" "$@" >/dev/null
cmake --build "$build" --parallel "$jobs" ${QUILLON_BUILD_TARGET:+--target "$QUILLON_BUILD_TARGET"}
