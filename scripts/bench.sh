#!/usr/bin/env bash
# Benchmark of Quillex Engels: median figures and peak memory, each beside
# the yardstick it is held against. Not a test: run it by hand.
#   scripts/bench.sh [repeats]           default 11
# QE_BENCH_PARTS: which measures (default "start answer add print wordlist progress");
# QE_BENCH_BUILD: build folder (default build-bench, a Release build);
# QE_BENCH_DIR:   where the lesson files go (default: inside the build folder,
#                 so on the disk the program would use, not a RAM disk).
#
#   start-up      the program with a 10,000-word lesson 1, from its start
#                 until its main window is mapped (the first word is set
#                 before the window is shown), beside a bare Qt dialog
#                 measured the same way; target at most 1.2 times
#   answer        one right answer in random order (the word moves, the lesson
#                 is saved and read back, the next word drawn) for lessons of
#                 100, 10,000 and 100,000 words, beside what a durable answer
#                 must do at the least: the two changed level files written
#                 with fsync, renamed, one folder sync, both read back and
#                 split into lines. Program and yardstick answer in turns, with
#                 a pause between steps as a pupil types; target at most 1.2
#                 times at 100 words, 1.5 times at 10,000 and 100,000
#   answer, slow disk   the same with every sync made 15 ms slower
#                 (QE_SLOW_SYNC_MS; bench/slowsync.cpp, preloaded), as on a
#                 USB stick or an old hard disk, beside the yardstick on the
#                 same slow disk; target at most 1.0 times
#   add           adding a pair (append, save, read back, next word)
#   word list     the word list window (F2) on lessons of 10,000 and 100,000
#                 pairs, on the offscreen platform (bench/wordlist_bench.cpp):
#                 opening it, filtering with a search text, putting it in
#                 English order, and one pair corrected in the table (checked,
#                 saved through the drill's commit, the drill started again);
#                 target at most 100 ms each, less than a pupil notices
#   printout      all 40 lessons, five levels of 200 words each, to a PDF
#                 (bench/print_bench.cpp), beside the same 40,000 lines drawn
#                 with a bare QPainter on a QPdfWriter; target at most 1.5 times
#   progress      the progress window (bench/progress_bench.cpp, offscreen):
#                 opened on 40 lessons of 200 pairs (every lesson but the
#                 drill's read and counted, the window painted), and on the
#                 same with one lesson of 100,000 pairs, beside reading the
#                 same files with read() and counting their lines; target:
#                 under 100 ms, no noticeable wait. And one answer with the
#                 100,000-pair lesson in the drill: counts from the lists in
#                 memory, the window repainted; target under 16 ms (a frame)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
repeats=${1:-11}
build=${QE_BENCH_BUILD:-$here/build-bench}

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQE_BUILD_TESTS=OFF -DQE_BUILD_BENCH=ON >/dev/null
parts=" ${QE_BENCH_PARTS:-start answer add print wordlist progress} "
has() { [[ $parts == *" $1 "* ]]; }
targets=(qe_lesson_bench qe_slowsync)
has start && targets+=(quillex-engels qe_bare_dialog qe_bench_window)
has print && targets+=(qe_print_bench)
has wordlist && targets+=(qe_wordlist_bench)
has progress && targets+=(qe_progress_bench)
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >/dev/null
slow_ms=${QE_SLOW_SYNC_MS:-15}

base=${QE_BENCH_DIR:-$build}
mkdir -p "$base"
work=$(mktemp -d "$base/bench.XXXXXX")
xvfb_pid=
cleanup() {
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
  [ -z "${run_dir:-}" ] || rm -rf "$run_dir"
}
trap cleanup EXIT

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v r="$1" -v t="$2" 'BEGIN { print (r <= t ? "met" : "MISSED") }'; }
kib_to_mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

if has start; then
  # --- Start-up, on an X server of our own.
  . "$here/scripts/xvfb.sh"
  qe_start_xvfb "$work" 1024x768x24 || exit 1
  xvfb_pid=$QE_XVFB_PID

  # The runtime folder on a RAM disk, as a desktop session has it.
  run_dir=$(mktemp -d /dev/shm/qe-bench-run.XXXXXX)
  mkdir -p "$work/start" "$work/home"
  chmod 700 "$run_dir"
  awk 'BEGIN { for (i = 0; i < 10000; i++) printf "word%06d;other%d/woord%06d\r\n", i, i % 7, i }' \
    >"$work/start/1-1.enn"
  cp "$work/start/1-1.enn" "$work/lesson-10000"
  start_one() {  # start_one PROGRAM -> "ms kib"
    (cd "$work/start" && env HOME="$work/home" XDG_RUNTIME_DIR="$run_dir" QT_QPA_PLATFORM=xcb \
      "$build/bench/qe_bench_window" 30000 "$1")
  }
  : >"$work/program.times"
  : >"$work/dialog.times"
  start_one "$build/app/quillex-engels" >/dev/null   # warm the caches once
  start_one "$build/bench/qe_bare_dialog" >/dev/null
  for _ in $(seq "$repeats"); do
    start_one "$build/app/quillex-engels" >>"$work/program.times"
    start_one "$build/bench/qe_bare_dialog" >>"$work/dialog.times"
  done
  cmp -s "$work/start/1-1.enn" "$work/lesson-10000" || { echo "the start-up runs changed the lesson"; exit 1; }
  program_ms=$(cut -d' ' -f1 "$work/program.times" | median)
  program_kib=$(cut -d' ' -f2 "$work/program.times" | median)
  dialog_ms=$(cut -d' ' -f1 "$work/dialog.times" | median)
  dialog_kib=$(cut -d' ' -f2 "$work/dialog.times" | median)
  start_ratio=$(ratio "$program_ms" "$dialog_ms")
fi

# --- The lesson store and the drill, in-process.
# The syncs are counted by the slow-disk shim, which waits 0 ms on the plain disk.
versus() {  # versus ENTRIES [SYNC_MS] -> "program_ms yardstick_ms program_syncs yardstick_syncs"
  LD_PRELOAD="$build/bench/libqe_slowsync.so" QE_SLOW_SYNC_MS="${2:-0}" \
    "$build/bench/qe_lesson_bench" versus "$1" "$repeats" "$work/versus-$1"
  rm -rf "${work:?}/versus-$1"
}
bench() {  # bench MODE ENTRIES [SYNC_MS] -> "median_ms min_ms kib syncs_per_repeat"
  LD_PRELOAD="$build/bench/libqe_slowsync.so" QE_SLOW_SYNC_MS="${3:-0}" \
    "$build/bench/qe_lesson_bench" "$1" "$2" "$repeats" "$work/$1-$2"
  rm -rf "${work:?}/$1-$2"
}

printf '\nQuillex Engels benchmark: %s repeats, medians; files in %s (%s)\n' \
  "$repeats" "$base" "$(df --output=fstype "$base" | tail -1)"
printf '%s, %s cores\n\n' "$(uname -sr)" "$(nproc)"
row() {  # row MEASURE PROGRAM YARDSTICK RATIO TARGET PEAK YARD SYNCS
  printf '%-40s %12s %12s %8s %8s %10s %10s %9s\n' "$@"
}
row "measure" "program" "yardstick" "ratio" "target" "peak MiB" "yard MiB" "syncs"
if has start; then
  row "start-up, 10,000-word lesson" "$program_ms ms" "$dialog_ms ms" "$start_ratio" \
    "$(verdict "$start_ratio" 1.2)" "$(kib_to_mib "$program_kib")" "$(kib_to_mib "$dialog_kib")" "-"
fi
if has answer; then
  # Times from the two in turns; peak memory from a short run of each alone.
  peak() { bench "$1" "$2" | cut -d' ' -f3; }
  for size in 100 10000 100000; do
    read -r a_ms b_ms a_syncs b_syncs < <(versus "$size")
    r=$(ratio "$a_ms" "$b_ms")
    target=1.5; [ "$size" -gt 100 ] || target=1.2
    row "answer in random order, $size" "$a_ms ms" "$b_ms ms" "$r" "$(verdict "$r" "$target")" \
      "$(kib_to_mib "$(peak answer "$size")")" "$(kib_to_mib "$(peak bare "$size")")" "$a_syncs/$b_syncs"
  done
  for size in 100 10000 100000; do
    read -r a_ms b_ms a_syncs b_syncs < <(versus "$size" "$slow_ms")
    r=$(ratio "$a_ms" "$b_ms")
    row "answer, slow disk ($slow_ms ms a sync), $size" "$a_ms ms" "$b_ms ms" "$r" "$(verdict "$r" 1.0)" \
      "-" "-" "$a_syncs/$b_syncs"
  done
fi
if has add; then
  for size in 100 10000 100000; do
    read -r d_ms _ d_kib d_syncs < <(bench add "$size")
    row "adding a pair, $size" "$d_ms ms" "-" "-" "-" "$(kib_to_mib "$d_kib")" "-" "$d_syncs"
  done
fi
if has print; then
  print_bench() {  # print_bench MODE -> "median_ms kib"
    local out
    out=$(cd "$work" && QT_QPA_PLATFORM=offscreen TMPDIR="$work" "$build/bench/qe_print_bench" \
      "$(((repeats + 1) / 2))" "$1")
    awk '/^median wall time:/ { ms = $4 * 1000 } /^peak RSS:/ { kib = $3 }
         END { printf "%.1f %d\n", ms, kib }' <<<"$out"
  }
  read -r print_ms print_kib < <(print_bench printout)
  read -r bare_ms bare_kib < <(print_bench bare)
  print_ratio=$(ratio "$print_ms" "$bare_ms")
  row "printout, 40 lessons to PDF" "$print_ms ms" "$bare_ms ms" "$print_ratio" \
    "$(verdict "$print_ratio" 1.5)" "$(kib_to_mib "$print_kib")" "$(kib_to_mib "$bare_kib")" "-"
fi
if has wordlist; then
  mkdir -p "$work/home" "$work/run"
  chmod 700 "$work/run"
  for size in 10000 100000; do
    out=$(cd "$work" && QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/run" HOME="$work/home" \
      "$build/bench/qe_wordlist_bench" "$size" "$repeats" "$work/wordlist-$size" 2>/dev/null)
    rm -rf "${work:?}/wordlist-$size"
    peak=$(awk '$1 == "peak" { print $2 }' <<<"$out")
    for measure in open filter order edit; do
      ms=$(awk -v m="$measure" '$1 == m { print $2 }' <<<"$out")
      row "word list: $measure, $size" "$ms ms" "100 ms" "$(ratio "$ms" 100)" "$(verdict "$ms" 100)" \
        "$(kib_to_mib "$peak")" "-" "-"
    done
  done
fi
printf '\n(start-up: from the start of the process until its main window is mapped;\n'
printf ' yardstick of start-up: a bare Qt dialog; of an answer: write the two changed\n'
printf ' files with fsync, rename them, sync the folder, read them back and split\n'
printf ' them into lines, in turns with the program; of the\n'
printf ' printout: the same 40,000 entry lines drawn with a bare QPainter on a\n'
printf ' QPdfWriter at 1200 dpi; syncs: fsync and fdatasync calls per answer,\n'
printf ' program/yardstick.)\n'
if has progress; then
  progress_bench() {  # progress_bench MODE -> the program's lines
    local folder
    folder=$(mktemp -d "$work/progress.XXXXXX")
    QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/run" "$build/bench/qe_progress_bench" "$1" "$repeats" "$folder" \
      2>/dev/null
    rm -rf "$folder"
  }
  under() { awk -v v="$1" -v t="$2" 'BEGIN { print (v < t ? "met" : "MISSED") }'; }
  mkdir -p "$work/run" && chmod 700 "$work/run"
  for mode in lessons large; do
    out=$(progress_bench "$mode")
    open_ms=$(awk '$1 == "open" { print $2 }' <<<"$out")
    bare_ms=$(awk '$1 == "bare" { print $2 }' <<<"$out")
    peak_kib=$(awk '$1 == "peak" { print $2 }' <<<"$out")
    label="progress window opened, 40 lessons"
    [ "$mode" = large ] && label="progress window opened, one 100,000"
    row "$label" "$open_ms ms" "$bare_ms ms" "$(ratio "$open_ms" "$bare_ms")" "$(under "$open_ms" 100)" \
      "$(kib_to_mib "$peak_kib")" "-" "-"
    if [ "$mode" = large ]; then
      answer_ms=$(awk '$1 == "answer" { print $2 }' <<<"$out")
      row "progress window, answer at 100,000" "$answer_ms ms" "-" "-" "$(under "$answer_ms" 16)" "-" "-" "-"
    fi
  done
fi
