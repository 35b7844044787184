#!/usr/bin/env bash
# Builds the libFuzzer program for the lesson store and the drill with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs it for a while.
#   scripts/fuzz.sh [seconds]        default 600
# New interesting inputs go to build-fuzz/corpus (the kept corpus in
# fuzz/corpus is read, not written); a crashing input is saved as
# build-fuzz/crash-* and the run stops. Copy inputs worth keeping into
# fuzz/corpus: the unit test replays them in every build.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
build=${QE_FUZZ_BUILD:-$here/build-fuzz}
jobs=${QE_FUZZ_JOBS:-1}

cxx=${CXX:-}
if [ -z "$cxx" ]; then
  for candidate in clang++ clang++-16 clang++-15 clang++-14; do
    command -v "$candidate" >/dev/null && { cxx=$candidate; break; }
  done
fi
[ -n "$cxx" ] || { echo "clang++ is needed (Debian: clang libclang-rt-dev)"; exit 1; }

CXX=$cxx cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQE_FUZZ=ON -DQE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target qe_fuzz_lesson

mkdir -p "$build/corpus"
cd "$build"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
parallel=()
[ "$jobs" -gt 1 ] && parallel=(-jobs="$jobs" -workers="$jobs")
exec ./fuzz/qe_fuzz_lesson -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -print_final_stats=1 "${parallel[@]}" -artifact_prefix="$build/" corpus "$here/fuzz/corpus"
