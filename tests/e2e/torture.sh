#!/usr/bin/env bash
# Torture: a long random-order drill on a lesson of a few hundred words, the
# program killed with SIGKILL at random moments, many times over. Each time a
# second copy is started on the folder while the first one dies: it must take
# the lock over and go on with the lesson.
#   torture.sh PROGRAM [KILLS]
# KILLS (default 30; fewer in the sanitizer build) kills, QE_TORTURE_KILLS
# overrides it; QE_TORTURE_WORDS (default 300) words.
#
# Every English side is distinct and every Dutch side is "x", so typing "x"
# is right for whatever word is drawn (it moves up a level) and "y" is wrong
# (it goes back to level 1). In random order every answer saves the lesson,
# so most kills land in or near a save. Answers only move words, so after
# every restart the five level files together must hold exactly the words of
# the start: none lost, none doubled, none cut short, and no temporary file
# or journal left once the program has read the lesson.
here=$(cd "$(dirname "$0")" && pwd)
QE_XVFB_RESET=1  # a copy of the program is always connected: see lib.sh
# shellcheck source=lib.sh
source "$here/lib.sh"

kills=${QE_TORTURE_KILLS:-${1:-30}}
words=${QE_TORTURE_WORDS:-300}
typer_pid=

stop_typer() {
  if [ -n "$typer_pid" ]; then
    kill "$typer_pid" 2>/dev/null || true
    wait "$typer_pid" 2>/dev/null || true
    typer_pid=
  fi
  sleep 0.05
  # A key held down by a killed xdotool would stay down for the next run.
  xdotool keyup alt shift ctrl x y Return plus minus 2>/dev/null || true
}
cleanup_hooks+=(stop_typer)

# The pupil at work: mostly right answers, some wrong ones, now and then the
# level up or down.
typer() {
  while :; do
    case $((RANDOM % 12)) in
      0 | 1) xdotool key --delay 4 y Return ;;
      2) xdotool key alt+plus ;;
      3) xdotool key alt+minus ;;
      *) xdotool key --delay 4 x Return ;;
    esac
    sleep 0.0$((RANDOM % 5))
  done
}

# The words of the lesson, one a line in sorted order, as the level files
# hold them (CR LF ends included).
for i in $(seq "$words"); do printf 'word%04d/x\r\n' "$i"; done >"$work/original"
cp "$work/original" "$lesson/1-1.enn"
sort "$work/original" >"$work/original.sorted"

check_lesson() {  # the multiset of entries over the five files is the original one
  local n
  for n in 1 2 3 4 5; do
    [ -f "$lesson/1-$n.enn" ] || continue
    # Every byte belongs to a CR LF ended line: nothing was cut short.
    if [ -s "$lesson/1-$n.enn" ] && [ "$(tail -c 2 "$lesson/1-$n.enn" | od -An -c | tr -d ' ')" != '\r\n' ]; then
      fail "after kill $1: 1-$n.enn does not end with CR LF"
    fi
  done
  cat "$lesson"/1-[1-5].enn 2>/dev/null | sort >"$work/now.sorted"
  if ! cmp -s "$work/original.sorted" "$work/now.sorted"; then
    say "after kill $1 the lesson's words differ from the original (< lost, > new):" >&2
    diff "$work/original.sorted" "$work/now.sorted" | head -20 >&2
    fail "words lost or doubled after kill $1"
  fi
}

distribution() {  # words per level, for example "181 62 40 12 5"
  local n out=
  for n in 1 2 3 4 5; do out+="$(lines_in "1-$n.enn") "; done
  printf '%s\n' "$out"
}

survived=0
interrupted=0
changed=0
took_over=0
last=$(distribution)
start_program
for round in $(seq "$kills"); do
  no_leftovers
  check_lesson "$round (on restart)"
  shortcut alt+a            # random order on; the check box takes the focus
  click_at 288 82           # the answer field
  typer >/dev/null 2>&1 &
  typer_pid=$!
  # Between a quarter second and two and a quarter seconds of drilling.
  sleep "$((RANDOM % 2)).$((RANDOM % 10))$((RANDOM % 10))"
  sleep 0.25
  killed=$program_pid
  kill -KILL "$killed"
  if [ -n "$(find "$lesson" -maxdepth 1 \( -name '.*.new' -o -name '.*journal*' \) -print -quit)" ]; then
    interrupted=$((interrupted + 1))
  fi
  # The second copy starts while the first is being killed.
  launch_program
  wait "$killed" 2>/dev/null || true
  stop_typer
  await_main_window
  [ "$(head -n1 "$lesson/.quillex-engels.lock")" = "$program_pid" ] ||
    fail "round $round: the second copy runs without the lock"
  took_over=$((took_over + 1))
  now=$(distribution)
  [ "$now" = "$last" ] || changed=$((changed + 1))
  last=$now
  survived=$((survived + 1))
done

# The copy that took over last reads what the last kill left, and a clean
# close keeps it.
no_leftovers
check_lesson "$kills (final start)"
key Escape
wait_exit
check_lesson "$kills (after closing)"
no_leftovers

say "kills survived: $survived of $kills; locks taken over: $took_over; kills that cut a save short: $interrupted;" \
  "rounds that moved words on disk: $changed; words per level at the end: $(distribution)"
# A run in which no answer ever reached the disk proved nothing.
[ "$changed" -gt 0 ] || fail "no answer was ever saved: the drill did not run"
