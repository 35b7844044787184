#!/usr/bin/env bash
# What a pupil with a screen reader hears: the real program with the real
# screen reader Orca on a D-Bus session and AT-SPI bus of the test's own. Orca
# has no speech synthesiser here; its debug log records every line it would
# speak. The keyboard stays in the answer field throughout; the test reads
# what Orca says at the start, after a right answer, after a wrong answer and
# when the drill moves up a level by itself.
#   screenreader.sh PROGRAM [TRANSCRIPT]
# TRANSCRIPT, when given, receives what Orca said at each step.
# shellcheck source=atspi.sh
source "$(dirname "$0")/atspi.sh"
transcript=${1:-}

[ -x /usr/bin/orca ] || skip "the screen reader Orca is not installed (Debian: orca)"

# Orca with its settings in the test's folder, GSettings in memory, and no
# speech synthesiser: its module for Speech Dispatcher cannot be imported, so
# Orca only logs what it would say. Its speech log goes to said.log line by
# line; the full debug log (written in blocks) to orca.log.
orca_log="$work/said.log"
mkdir -p "$work/orca"
# Orca refuses to start beside another Orca of the same user, on any display,
# and names itself so that others find it: this one lives on the test's own
# buses, so it neither looks for others nor is found by them.
start_orca() {
  env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/run" GSETTINGS_BACKEND=memory \
    /usr/bin/python3 -c '
import logging, runpy, sys
sys.modules["speechd"] = None
said = logging.FileHandler(sys.argv[1])
said.setFormatter(logging.Formatter("%(message)s"))
logging.getLogger("speech").addHandler(said)
sys.argv = ["orca"] + sys.argv[2:]
script = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")
script["main"].__globals__["otherOrcas"] = lambda: []
script["main"].__globals__["setProcessName"] = lambda name: None
sys.exit(script["main"]())' \
    "$orca_log" --user-prefs "$work/orca" --debug-file "$work/orca.log" >>"$work/orca.out" 2>&1 &
  orca_pid=$!
}
# On a busy machine the AT-SPI registry may not answer Orca's first call in
# time, and Orca ends: it gets three tries.
cleanup_hooks+=('kill "$orca_pid" 2>/dev/null; wait "$orca_pid" 2>/dev/null')
for attempt in 1 2 3; do
  start_orca
  deadline=$((SECONDS + QE_WAIT))
  until grep -qs "Screen reader on" "$orca_log"; do
    kill -0 "$orca_pid" 2>/dev/null || break
    [ "$SECONDS" -lt "$deadline" ] || fail "Orca did not start within $QE_WAIT s"
    sleep 0.1
  done
  grep -qs "Screen reader on" "$orca_log" && break
  wait "$orca_pid" 2>/dev/null || true
  say "Orca attempt $attempt ended: $(tail -n 1 "$work/orca.out")"
done
grep -qs "Screen reader on" "$orca_log" || fail "Orca did not start: $(tail -n 3 "$work/orca.out")"

# Each step prints what Orca said since the step before, one utterance a
# line, once Orca has been quiet for 1.5 seconds; the echo of typed keys is left
# out. Writes it to step-NAME as well.
said_lines=0
step() {  # step NAME
  local size last=-1 quiet=0
  for _ in $(seq $((QE_WAIT * 4))); do
    size=$(stat -c %s "$orca_log")
    if [ "$size" = "$last" ]; then quiet=$((quiet + 1)); else quiet=0; fi
    [ "$quiet" -ge 6 ] && break
    last=$size
    sleep 0.25
  done
  all=$(sed -n "s/^SPEECH OUTPUT: '\(.*\)'\$/\1/p" "$orca_log")
  printf '%s\n' "$all" | tail -n +$((said_lines + 1)) | sed '/^$/d' >"$work/step-$1"
  said_lines=$(printf '%s\n' "$all" | grep -c '' || true)
  { say "== $1"; cat "$work/step-$1"; } | tee -a "${transcript:-/dev/null}"
}

# Fails unless Orca said LINE in step NAME.
heard() {  # heard NAME LINE
  grep -qxF -- "$2" "$work/step-$1" || fail "in step $1 Orca did not say \"$2\"; it said: $(tr '\n' '|' <"$work/step-$1")"
}
# The focus stayed in the answer field: Orca announced no other control.
stayed() {  # stayed NAME
  ! grep -q -e 'panel\.$' -e 'text\.$' -e 'button' "$work/step-$1" ||
    fail "in step $1 the focus moved: $(tr '\n' '|' <"$work/step-$1")"
}

put 1-1.enn 'house/huis\r\ndog/hond\r\n'
start_program QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
step start
heard start "Vertaling: text."
heard start "notification Les 1, level 1. Woord: house."
answer huis
step right
stayed right
heard right "notification Goed: huis. Woord: dog."
answer kat
step wrong
stayed wrong
heard wrong "notification Fout. Goed is: hond. Het laatste woord is geweest, de les wordt heropend! Woord: dog."
# The last word of level 1 is right: the drill moves up to level 2 by itself.
answer hond
step level
stayed level
heard level "notification Les 1, level 2. Goed: hond. De woorden zijn op! Woord: house."
key Escape
wait_exit
expect_file 1-2.enn 'house/huis\r\ndog/hond\r\n'

# A save that takes longer than a moment (every sync 700 ms slower, as on a
# slow share): the window that says so takes no focus, and Orca is told.
slow=$(dirname "$QE_PROGRAM")/../support/libqe_slowsync.so
[ -f "$slow" ] || skip "the slow-sync library is not built ($slow)"
put 1-1.enn 'cat/kat\r\n'
put 1-2.enn ''
start_program QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LD_PRELOAD="$(readlink -f "$slow")" QE_SLOW_SYNC_MS=700 \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0:verify_asan_link_order=0"
step slow-start
answer kat
# Orca hears it once the program answers its questions again, between syncs.
wait_until 20 "the end of the save" '[ ! -s "$lesson/1-1.enn" ]'
step slow-save
stayed slow-save
heard slow-save "notification De les wordt bewaard…"
key Escape
wait_exit
expect_file 1-2.enn 'cat/kat\r\n'
