# shellcheck shell=bash
# Shared pieces of the end-to-end tests: a temporary working folder, an X
# server, starting the real program there, typing at it with xdotool, and
# checking the level files byte for byte. Sourced by the test scripts, which
# get the program's path as their first argument.
#
# Each test starts an Xvfb of its own and stops it at the end (see below for
# QE_E2E_DISPLAY). On failure a screenshot is saved
# in the test's folder, which is then kept and named (QE_E2E_KEEP=1 keeps it
# always). QE_E2E_WAIT: seconds to wait for anything (default 30).

set -euo pipefail

QE_PROGRAM=${1:?path of quillex-engels}
QE_PROGRAM=$(readlink -f "$QE_PROGRAM")
shift

work=$(mktemp -d "${TMPDIR:-/tmp}/qe-e2e.XXXXXX")
lesson="$work/lesson"   # the program's working folder
mkdir -p "$lesson" "$work/home" "$work/run"
chmod 700 "$work/run"
program_pid=
own_xvfb_pid=
cleanup_hooks=()

say() { printf '%s\n' "$*"; }
fail() {
  say "FAIL: $*" >&2
  exit 1
}
skip() {
  say "SKIP: $*"
  exit 77
}

screenshot() {
  [ -n "${DISPLAY:-}" ] || return 0
  import -display "$DISPLAY" -window root "$work/${1:-failure}.png" 2>/dev/null || true
}

finish() {
  local status=$?
  set +e
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    screenshot failure
    [ -f "$work/program.log" ] && { say "--- program output:"; cat "$work/program.log"; }
  fi
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
    kill -KILL "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
  fi
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    # The folder may be a mount that the hooks take away: keep a copy.
    cp -a "$lesson" "$work/lesson-at-failure" 2>/dev/null
    say "--- level files at failure:"
    grep -c '' "$lesson"/*.enn 2>/dev/null
  fi
  local hook
  for hook in "${cleanup_hooks[@]}"; do eval "$hook"; done
  if [ -n "$own_xvfb_pid" ]; then
    kill "$own_xvfb_pid" 2>/dev/null
    wait "$own_xvfb_pid" 2>/dev/null
  fi
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    say "The test's folder is kept: $work (screenshot failure.png)"
  elif [ -n "${QE_E2E_KEEP:-}" ]; then
    say "The test's folder is kept (QE_E2E_KEEP): $work"
  else
    rm -rf "$work"
  fi
  exit "$status"
}
trap finish EXIT

# The X server: one of our own for every test. A display shared with other
# tests run at the same time is not safe without a window manager: another
# program's window opening over ours takes the keyboard focus and the
# clicks. QE_E2E_OWN_DISPLAY=0 uses QE_E2E_DISPLAY instead (to watch a run).
if [ "${QE_E2E_OWN_DISPLAY:-1}" = 0 ] && [ -n "${QE_E2E_DISPLAY:-}" ]; then
  export DISPLAY=$QE_E2E_DISPLAY
else
  # shellcheck source=../../scripts/xvfb.sh
  . "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
  # The torture, in which a copy of the program is always connected, keeps
  # the server's reset (QE_XVFB_RESET=1): with -noreset each of its kills
  # took several times as long.
  qe_start_xvfb "$work" 1024x768x24 || fail "no Xvfb could be started"
  own_xvfb_pid=$QE_XVFB_PID
fi
xdpyinfo >/dev/null 2>&1 || fail "no X server on $DISPLAY"

# Slow builds (sanitizers) get more time for everything.
QE_WAIT=${QE_E2E_WAIT:-30}

# Lesson files are written with printf so that CR LF and other bytes are exact.
put() {  # put FILE BYTES (printf format)
  # shellcheck disable=SC2059
  printf "$2" >"$lesson/$1"
}

expect_file() {  # expect_file FILE BYTES (printf format)
  local want
  want=$(mktemp "$work/want.XXXXXX")
  # shellcheck disable=SC2059
  printf "$2" >"$want"
  [ -f "$lesson/$1" ] || fail "$1 is missing"
  if ! cmp -s "$want" "$lesson/$1"; then
    say "$1 differs; expected:" >&2
    od -c "$want" >&2
    say "found:" >&2
    od -c "$lesson/$1" >&2
    fail "$1 does not hold the expected bytes"
  fi
}

no_leftovers() {  # no temporary level files or save journals in the folder
  local left
  left=$(find "$lesson" -maxdepth 1 \( -name '.*.new' -o -name '.*journal*' \) -printf '%f ')
  [ -z "$left" ] || fail "left behind: $left"
}

wait_until() {  # wait_until SECONDS DESCRIPTION 'SHELL CONDITION' (evaluated each time)
  local seconds=$1 what=$2 condition=$3
  local deadline=$((SECONDS + seconds))
  until eval "$condition"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "timed out waiting for: $what"
    sleep 0.05
  done
}

# Starts the program in the lesson folder, waits for its main window and gives
# it the keyboard. Sets program_pid and main_window.
start_program() {
  launch_program "$@"
  await_main_window
}

# The environment every copy of the program gets: the test's own home,
# data and runtime folders, and no lessons handed out (neither a school's
# folder of this machine nor the program's own): the lesson folder holds
# what the test puts there. Under AddressSanitizer: libxkbcommon-x11 (not
# ours) hands strndup a buffer without a NUL, which strict_string_checks
# reports; the program cannot start on X with it. Later options override
# earlier ones.
program_env=(env ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"}
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
  XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/run"
  CUPS_SERVER="$work/no-print-spooler" QT_QPA_PLATFORM=xcb
  QUILLEX_ENGELS_SCHOOL_LESSONS= QUILLEX_ENGELS_SHIPPED_LESSONS=)

# Starts the program in the lesson folder without waiting. Sets program_pid.
launch_program() {
  launch_args=("$@")
  launch_log_from=$(($(stat -c %s "$work/program.log" 2>/dev/null || echo 0) + 1))
  (
    cd "$lesson"
    exec "${program_env[@]}" "$@" "$QE_PROGRAM"
  ) >>"$work/program.log" 2>&1 &
  program_pid=$!
}

# Whether the copy started last ended because the X server refused it: a
# server that resets when its last client leaves (the torture's) refuses
# connections while it resets.
refused_by_resetting_server() {
  [ "${QE_XVFB_RESET:-0}" = 1 ] && ! program_running &&
    tail -c "+$launch_log_from" "$work/program.log" | grep -q "could not connect to display"
}

# Waits for the main window of program_pid and gives it the keyboard. Sets
# main_window.
await_main_window() {
  main_window=
  local deadline=$((SECONDS + QE_WAIT)) refused=0
  while [ -z "$main_window" ]; do
    if refused_by_resetting_server && [ "$refused" -lt 3 ]; then
      refused=$((refused + 1))
      say "the X server was resetting; the program is started again"
      wait "$program_pid" 2>/dev/null || true
      sleep 0.3
      launch_program "${launch_args[@]}"
      continue
    fi
    program_running || fail "the program ended before its window appeared"
    [ "$SECONDS" -lt "$deadline" ] || fail "the main window did not appear within $QE_WAIT s"
    sleep 0.05
    main_window=$(visible_window "Zandoro Quillex Engels")
  done
  focus "$main_window"
}

# The program's state letter and CPU time (user + system, in clock ticks):
# "S 1234" while it sleeps, for example.
cpu_ticks() {
  local stat
  stat=$(cat "/proc/$program_pid/stat" 2>/dev/null) || { echo gone; return; }
  stat=${stat##*) }
  # shellcheck disable=SC2086
  set -- $stat
  echo "$1 $((${12} + ${13}))"
}

# Waits until the program has slept without using CPU for four tenths of a
# second: the events sent so far (the focus, keys, the delayed click of a
# button's Alt shortcut) have then been handled. Window activation in
# particular must be done before Alt shortcuts work.
wait_idle() {
  local last now calm=0 deadline=$((SECONDS + QE_WAIT))
  last=$(cpu_ticks)
  while [ "$calm" -lt 4 ]; do
    sleep 0.1
    now=$(cpu_ticks)
    [ "$now" != gone ] || return 0
    if [ "$now" = "$last" ] && [ "${now%% *}" = S ]; then calm=$((calm + 1)); else calm=0; fi
    last=$now
    [ "$SECONDS" -lt "$deadline" ] || fail "the program stayed busy for $QE_WAIT s"
  done
}

focus() {
  xdotool windowfocus --sync "$1"
  wait_idle
}

program_running() { kill -0 "$program_pid" 2>/dev/null; }

# Waits for the program to end; fails unless it ends within the time and
# with exit status 0.
wait_exit() {
  local deadline=$((SECONDS + QE_WAIT))
  while program_running; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the program did not end within $QE_WAIT s"
    sleep 0.05
  done
  local status=0
  wait "$program_pid" || status=$?
  program_pid=
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

kill_program() {
  kill -KILL "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=
}

# xdotool types a character that the keymap lacks by binding it to a spare
# key for a moment; the program may read that key after the binding is
# undone, and the character is lost. Such characters get a key of their own
# for the rest of the test instead (on the test's own X server only).
bound_chars=
type_text() {
  local LC_ALL=C.UTF-8 i c code
  for ((i = 0; i < ${#1}; i++)); do
    c=${1:i:1}
    [[ $c == [[:ascii:]] || $bound_chars == *"$c"* ]] && continue
    [ -n "${own_xvfb_pid:-}" ] && command -v xmodmap >/dev/null || break
    code=$(xmodmap -pke | awk 'NF == 3 && $2 > 8 && !code { code = $2 } END { print code }')
    [ -n "$code" ] || break
    xmodmap -e "keycode $code = $(printf 'U%04X' "'$c")" && bound_chars+=$c
  done
  xdotool type --delay 15 -- "$1"
}
key() { xdotool key --delay 30 "$@"; }
# An Alt shortcut: Qt clicks a button 100 ms after its shortcut, so wait for
# that before typing on, as a pupil would.
shortcut() {
  xdotool key "$1"
  wait_idle
}
answer() {  # types an answer into the focused field and presses Enter
  type_text "$1"
  key Return
}

# A window of the program whose name matches the pattern, when it is visible.
visible_window() {  # visible_window PATTERN
  { xdotool search --all --onlyvisible --pid "$program_pid" --name "$1" 2>/dev/null || true; } | head -n1
}
wait_window() {  # wait_window PATTERN -> prints the window id
  local id
  id=$(timeout "$QE_WAIT" xdotool search --all --sync --onlyvisible --pid "$program_pid" \
    --name "$1" 2>/dev/null | head -n1) || true
  [ -n "$id" ] || fail "no window named like \"$1\" appeared"
  printf '%s\n' "$id"
}

# Clicks at a point given in the main window's client coordinates.
click_at() {
  xdotool mousemove --window "$main_window" --sync "$1" "$2" click 1
}

# Number of lines (CR LF ended entries) in a level file; 0 if missing.
lines_in() {
  [ -f "$lesson/$1" ] || { echo 0; return; }
  grep -c $'\r$' "$lesson/$1" || true
}
visible_windows() {  # every visible window of the program named like PATTERN
  xdotool search --all --onlyvisible --pid "$program_pid" --name "$1" 2>/dev/null || true
}
