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
#                 (QE_SLOW_SYNC_MS; tests/support/slowsync.cpp, preloaded), as on a
#                 USB stick or an old hard disk, beside the yardstick on the
#                 same slow disk; target at most 1.0 times
#   add           adding a pair (append, save, read back, next word)
#   word list     the word list window (F2) on lessons of 10,000 and 100,000
#                 pairs, on the offscreen platform (bench/wordlist_bench.cpp):
#                 opening it, filtering with a search text, putting it in
#                 English order, and one pair corrected in the table (checked,
#                 saved through the drill's commit, the drill started again);
#                 target at most 100 ms each, less than a pupil notices
#   limits (only when asked: QE_BENCH_PARTS=limits)
#                 the program with files at and over its limits, from its
#                 start until its first window is mapped, with its peak
#                 memory: a lesson 1 of 1,000,000 lines (26 MB), a level file
#                 of 2 GB (sparse; over the 64 MB a file may have, so never
#                 read), and one line of 50 MB (over the 4,096 bytes a line
#                 may have, so its level is protected); and one answer on the
#                 1,000,000-line lesson (qe_lesson_bench answer)
#   lock (only when asked: QE_BENCH_PARTS=lock)
#                 the heartbeat of the folder lock: file system calls and bytes
#                 a beat (traced with strace, a beat a second), and so per
#                 hour at the real beat of a minute; and how long after a
#                 crash on computer A the pupil gets the lessons on computer B,
#                 on the share of tests/e2e/share.sh behind a 1 ms round trip
#                 (QE_BENCH_SHARE_DELAY_MS each way, default 0.5), with the
#                 lock stale after 4 s there instead of 10 minutes (root, FUSE,
#                 sshd and sshfs needed, Xvfb and xdotool to answer B's offer;
#                 QE_SHARE=smb: on a private Samba share through smbnetfs)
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
has limits && targets+=(quillex-engels qe_bench_window)
has print && targets+=(qe_print_bench)
has wordlist && targets+=(qe_wordlist_bench)
has progress && targets+=(qe_progress_bench)
has lock && targets+=(quillex-engels)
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

if has start || has limits; then
  # --- Start-up, on an X server of our own.
  . "$here/scripts/xvfb.sh"
  qe_start_xvfb "$work" 1024x768x24 || exit 1
  xvfb_pid=$QE_XVFB_PID

  # The runtime folder on a RAM disk, as a desktop session has it.
  run_dir=$(mktemp -d /dev/shm/qe-bench-run.XXXXXX)
  mkdir -p "$work/start" "$work/home"
  chmod 700 "$run_dir"
  start_in() {  # start_in FOLDER TIMEOUT_MS PROGRAM -> "ms kib"
    (cd "$1" && env HOME="$work/home" XDG_RUNTIME_DIR="$run_dir" QT_QPA_PLATFORM=xcb \
      "$build/bench/qe_bench_window" "$2" "$3")
  }
fi
if has start; then
  awk 'BEGIN { for (i = 0; i < 10000; i++) printf "word%06d;other%d/woord%06d\r\n", i, i % 7, i }' \
    >"$work/start/1-1.enn"
  cp "$work/start/1-1.enn" "$work/lesson-10000"
  start_one() { start_in "$work/start" 30000 "$1"; }  # start_one PROGRAM -> "ms kib"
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
  LD_PRELOAD="$build/support/libqe_slowsync.so" QE_SLOW_SYNC_MS="${2:-0}" \
    "$build/bench/qe_lesson_bench" versus "$1" "$repeats" "$work/versus-$1"
  rm -rf "${work:?}/versus-$1"
}
bench() {  # bench MODE ENTRIES [SYNC_MS] -> "median_ms min_ms kib syncs_per_repeat"
  LD_PRELOAD="$build/support/libqe_slowsync.so" QE_SLOW_SYNC_MS="${3:-0}" \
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
if has limits; then
  # Each start in a folder of its own; the files are made once, and each
  # start must leave them as they were (these files are never written).
  limit_start() {  # limit_start NAME -> row; the folder $work/limit-NAME holds the lesson
    local times="$work/limit-$1.times" sum
    sum=$(cat "$work/limit-$1"/* | md5sum)
    : >"$times"
    start_in "$work/limit-$1" 240000 "$build/app/quillex-engels" >/dev/null  # warm the caches once
    for _ in $(seq "$repeats"); do
      start_in "$work/limit-$1" 240000 "$build/app/quillex-engels" >>"$times"
    done
    [ "$(cat "$work/limit-$1"/* | md5sum)" = "$sum" ] || { echo "starting on $1 changed its files"; exit 1; }
    row "first window, $2" "$(cut -d' ' -f1 "$times" | median) ms" "-" "-" "-" \
      "$(kib_to_mib "$(cut -d' ' -f2 "$times" | median)")" "-" "-"
  }
  mkdir -p "$work/limit-million" "$work/limit-sparse" "$work/limit-line"
  awk 'BEGIN { for (i = 0; i < 1000000; i++) printf "word%07d;w%d/woord%07d\r\n", i, i % 7, i }' \
    >"$work/limit-million/1-1.enn"
  truncate -s 2G "$work/limit-sparse/1-1.enn"
  printf 'one/een\r\n' >"$work/limit-sparse/1-2.enn"
  { head -c $((50 * 1024 * 1024)) /dev/zero | tr '\0' a; printf '/b\r\n'; } >"$work/limit-line/1-1.enn"
  printf 'one/een\r\n' >"$work/limit-line/1-2.enn"
  limit_start million "1,000,000-line lesson"
  limit_start sparse "2 GB level file"
  limit_start line "one 50 MB line"
  read -r m_ms _ m_kib m_syncs < <(bench answer 1000000)
  row "answer in random order, 1,000,000" "$m_ms ms" "-" "-" "-" "$(kib_to_mib "$m_kib")" "-" "$m_syncs"
fi
if has lock; then
  # --- The folder lock's heartbeat: one copy on a lesson of its own, idle,
  # beating every second for six seconds under strace.
  mkdir -p "$work/beat" "$work/home" "$work/run"
  chmod 700 "$work/run"
  printf 'a/b\r\n' >"$work/beat/1-1.enn"
  (cd "$work/beat" && env HOME="$work/home" XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen \
    QUILLEX_ENGELS_LOCK_TIMES=1,3 timeout -s TERM 6 \
    strace -f -qq -ttt -y -e trace=openat,read,pread64,pwrite64,write,fstat,newfstatat,close,unlink -o "$work/beat.trace" \
    "$build/app/quillex-engels" >/dev/null 2>&1) || true
  # A beat opens the lock for reading and writing; taking, checking before a
  # save and giving it back open it otherwise. Counted: the calls of beats.
  read -r beats beat_calls beat_bytes beat_interval < <(awk '
    !/quillex-engels\.lock/ { next }
    /openat\(/ { inbeat = ($0 ~ /O_RDWR/); if (inbeat) { n++; t[n] = $2 } }
    inbeat { calls++ }
    inbeat && /pwrite64\(/ { k = split($0, r, "= "); bytes += r[k] }
    END { printf "%d %d %d %s\n", n, calls, bytes, (n > 1 ? sprintf("%.2f", (t[n] - t[1]) / (n - 1)) : "-") }
  ' "$work/beat.trace")
  printf '\nFolder lock heartbeat (strace, beats every second for 6 s, then SIGTERM):\n'
  if [ "$beats" -gt 0 ]; then
    per_beat=$(awk -v c="$beat_calls" -v b="$beats" 'BEGIN { printf "%.1f", c / b }')
    printf '  %s beats, %s s apart; %s lock-file calls a beat (open, fstat, pread for the token,\n' \
      "$beats" "$beat_interval" "$per_beat"
    printf '  pwrite of the time, close: one descriptor), %s bytes written a beat\n' "$((beat_bytes / beats))"
    printf '  at the real beat of a minute: 60 wake-ups an hour, %s calls and %s bytes an hour\n' \
      "$(awk -v p="$per_beat" 'BEGIN { printf "%d", p * 60 }')" "$((beat_bytes / beats * 60))"
  else
    printf '  no beat seen (strace missing?)\n'
  fi

  # --- B takes over after A's crash, on the test's share behind a delay.
  printf '\nTakeover after a crash, on the share (%s, %s ms each way):\n' "${QE_SHARE:-sshfs}" \
    "${QE_BENCH_SHARE_DELAY_MS:-0.5}"
  takeover_log="$work/takeover.log"
  if QE_SHARE_DELAY_MS="${QE_BENCH_SHARE_DELAY_MS:-0.5}" \
    bash "$here/tests/e2e/share.sh" "$build/app/quillex-engels" crash_then_other_computer >"$takeover_log" 2>&1; then
    grep 'B took over' "$takeover_log" | sed 's/^/  /'
    printf '  (the lock is stale 4 s after its last beat there; with the real times, 10 minutes after\n'
    printf '  the last beat, which is at most a minute before the crash: B gets the lessons 9 to 10\n'
    printf '  minutes after the crash, plus the same start-up and answer as here)\n'
  else
    printf '  not measured: %s\n' "$(tail -n1 "$takeover_log")"
  fi

  # --- One answer of the store on the same share (without the program's
  # lock check, which adds one open, fstat, read and close of the lock a save).
  printf '\nOne answer on the share (%s, %s ms each way), the store alone:\n' "${QE_SHARE:-sshfs}" \
    "${QE_BENCH_SHARE_DELAY_MS:-0.5}"
  if QE_SHARE_DELAY_MS="${QE_BENCH_SHARE_DELAY_MS:-0.5}" QE_LESSON_BENCH="$build/bench/qe_lesson_bench" \
    QE_BENCH_REPEATS="$repeats" bash "$here/tests/e2e/share.sh" "$build/app/quillex-engels" bench_answer \
    >"$work/answer.log" 2>&1; then
    grep -E '^(time|file system)' "$work/answer.log" | sed 's/^/  /'
  else
    printf '  not measured: %s\n' "$(tail -n1 "$work/answer.log")"
  fi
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
