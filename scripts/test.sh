#!/usr/bin/env bash
# Installs what is missing, then builds Quillex Engels and runs every test
# twice: once with warnings as errors, once under AddressSanitizer and
# UndefinedBehaviorSanitizer. Starts the X server and a print spooler of its
# own that the tests need (never the system's CUPS), and stops them afterwards.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/deps.sh" test

jobs=$(nproc)
pids=()
cups_dir=$(mktemp -d "${TMPDIR:-/tmp}/qe-cups.XXXXXX")
x_dir=$(mktemp -d "${TMPDIR:-/tmp}/qe-x.XXXXXX")
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  sh "$here/scripts/cups-stop.sh" "$cups_dir" >/dev/null 2>&1 || true
  rm -rf "$x_dir"
}
trap cleanup EXIT

# An X server for the package tests; the end-to-end tests start an Xvfb of
# each test's own.
. "$here/scripts/xvfb.sh"
own_display=${DISPLAY-}
qe_start_xvfb "$x_dir" 1280x1024x24 || exit 1
pids+=("$QE_XVFB_PID")
export QE_E2E_DISPLAY=$DISPLAY
if [ -n "$own_display" ]; then DISPLAY=$own_display; else unset DISPLAY; fi

# A print spooler of the tests' own with a PDF printer: its settings
# (CUPS_SERVER among them) go to every test, so none reaches the system's.
if cups_env=$(sh "$here/scripts/cups-setup.sh" "$cups_dir"); then
  while IFS= read -r setting; do export "${setting?}"; done <<<"$cups_env"
else
  echo "The tests' print spooler could not be started; the spooler test will say so and skip."
fi

# The package test installs the .deb for real, which only root may do.
[ "$(id -u)" -eq 0 ] && export QE_ALLOW_SYSTEM_INSTALL=1

status=0
configure() {  # configure BUILD CMAKE-OPTIONS...
  local build=$1; shift
  cmake -S "$here" -B "$build" -G Ninja "$@" >/dev/null
}
run_tests() {  # run_tests BUILD
  # Tests that start the real program run one at a time: their waits are
  # timed for a machine that is not busy with other tests.
  local on_display="e2e|torture|faults|packaging|install"
  ctest --test-dir "$1" -j "$jobs" --output-on-failure --timeout 900 -LE "$on_display" || status=1
  ctest --test-dir "$1" --output-on-failure --timeout 900 -L "$on_display" \
    ${skip_labels:+-LE "$skip_labels"} || status=1
}

echo "=== Build with warnings as errors ==="
configure "$here/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQE_WERROR=ON
cmake --build "$here/build-test" -j "$jobs"

# The sanitizer build is made meanwhile, on what the first pass's tests
# leave of the processors: at the lowest priority for the processor and the
# disk, so that the tests' timed waits do not notice it.
asan_log=$(mktemp "${TMPDIR:-/tmp}/qe-asan-build.XXXXXX")
configure "$here/build-asan" -DCMAKE_BUILD_TYPE=Debug -DQE_WERROR=ON -DQE_SANITIZE=ON
nice -n 19 ionice -c 3 cmake --build "$here/build-asan" -j "$jobs" >"$asan_log" 2>&1 &
asan_build=$!
pids+=("$asan_build")

skip_labels=""
run_tests "$here/build-test"

echo "=== Build with AddressSanitizer and UndefinedBehaviorSanitizer ==="
asan_built=0
wait "$asan_build" || asan_built=$?
cat "$asan_log"
rm -f "$asan_log"
if [ "$asan_built" -ne 0 ]; then
  echo "The sanitizer build failed."
  exit 1
fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$here/tests/support/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The package and install tests exercise packaging, not code: once is enough.
skip_labels="packaging|install"
run_tests "$here/build-asan"

exit $status
