#!/usr/bin/env bash
# Sets up, builds and runs every test of both programs (arguments go to that ctest), then
# builds the tests of the layers without Qt (engine, workers) of the 16-bit build under
# ThreadSanitizer and under AddressSanitizer with UndefinedBehaviorSanitizer, in
# build-tsan/ and build-asan/ beside the build folder, and runs them.
# QUILLON_SANITIZERS=0 leaves the sanitizer builds out.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUILLON_BUILD_DIR:-$root/build}"
jobs="${QUILLON_JOBS:-$(nproc)}"
QUILLON_DEPS=test "$root/scripts/build.sh" \
  -DQUILLON_BUILD_TESTS=ON -DQUILLON_BUILD_BENCH=ON -DQUILLON_SANITIZE=
status=0
(cd "$build" && ctest --output-on-failure --parallel "$jobs" "$@") || status=1

if [ "${QUILLON_SANITIZERS:-1}" != 0 ]; then
  export TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp halt_on_error=1 second_deadlock_stack=1"
  export ASAN_OPTIONS="detect_leaks=1 strict_string_checks=1 detect_stack_use_after_return=1"
  export UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1"
  # The converter tests stay out of ThreadSanitizer's run: their processes fork without
  # exec and take signals there, which its runtime does not follow (cancel goes unseen).
  tsan_skip='^engine_test_documents\.'
  for sanitizer in tsan:thread asan:address,undefined; do
    dir="$build-${sanitizer%%:*}"
    skip=()
    if [ "${sanitizer%%:*}" = tsan ]; then skip=(-E "$tsan_skip"); fi
    echo "== ${sanitizer#*:} sanitizer: engine and workers tests of QuillonUni in $dir"
    QUILLON_BUILD_DIR="$dir" QUILLON_BUILD_TARGET=quillon_std_tests_uni \
      "$root/scripts/build.sh" -DQUILLON_SANITIZE="${sanitizer#*:}" \
      -DQUILLON_BUILD_TESTS=ON -DQUILLON_BUILD_BENCH=OFF || { status=1; continue; }
    (cd "$dir" && ctest --output-on-failure --parallel "$jobs" -R '^(engine|workers)_.*\.uni$' "${skip[@]}") ||
      status=1
  done
fi
exit "$status"
