#!/usr/bin/env bash
# One program per lesson folder, and the end of a session that cannot save:
# real copies of the program on one folder, locks left by others, SIGTERM with
# a save that fails.
#   lock.sh PROGRAM SCENARIO
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
source "$here/lib.sh"
scenario=${1:?scenario}
source_dir=$(cd "$here/../.." && pwd)
lock_file="$lesson/.quillex-engels.lock"
cover_pid=
cleanup_hooks+=('[ -z "$cover_pid" ] || kill "$cover_pid" 2>/dev/null')

# Every file of the lesson folder, dotfiles too, with size, time and checksum.
folder_state() {
  (cd "$lesson" && find . -maxdepth 1 -type f -printf '%f %s %T@\n' | sort &&
    find . -maxdepth 1 -type f -exec md5sum {} + | sort)
}

# Runs another copy in the foreground (PROGRAM in FOLDER), at most QE_WAIT
# seconds; sets second_status.
run_as=()   # a command that starts the program as another user, if needed
run_second() {  # run_second PROGRAM FOLDER
  second_status=0
  (cd "$2" && exec timeout "$QE_WAIT" "${program_env[@]}" "${run_as[@]}" "$1") >>"$work/second.log" 2>&1 ||
    second_status=$?
}

hex() { printf '0x%x' "$1"; }

# A window of another program over the whole screen, with the keyboard.
cover_window() {
  xmessage -geometry 1024x768+0+0 "another program" >/dev/null 2>&1 &
  cover_pid=$!
  local id=
  wait_until "$QE_WAIT" "the covering window" \
    'id=$(xdotool search --onlyvisible --class Xmessage 2>/dev/null | head -n1); [ -n "$id" ]'
  cover=$id
  xdotool windowfocus --sync "$cover"
  [ "$(xdotool getwindowfocus)" = "$cover" ] || fail "the covering window did not get the keyboard"
}
uncover() { kill "$cover_pid" 2>/dev/null || true; wait "$cover_pid" 2>/dev/null || true; cover_pid=; }

# The main window is on top of the covering window and has the keyboard.
expect_in_front() {  # expect_in_front WHAT
  wait_until "$QE_WAIT" "the main window in front after $1" \
    '[ "$(xdotool getwindowfocus)" = "$main_window" ]'
  # xwininfo lists the root's children from the top down.
  local first
  first=$(xwininfo -root -children | grep -oE "$(hex "$main_window")|$(hex "$cover")" | head -n1)
  [ "$first" = "$(hex "$main_window")" ] || fail "the main window is not on top after $1"
}

# A later copy on this computer: the running window comes to the front, the
# later copy ends at once, no file is touched.
expect_raised_by() {  # expect_raised_by PROGRAM FOLDER WHAT
  cover_window
  local before
  before=$(folder_state)
  run_second "$1" "$2"
  [ "$second_status" -eq 0 ] || fail "$3 ended with status $second_status"
  [ "$(folder_state)" = "$before" ] || fail "$3 touched the lesson folder"
  program_running || fail "the first copy ended when $3 started"
  expect_in_front "$3"
  screenshot "raised-by-$4"
  uncover
}

two_copies() {
  put 1-1.enn 'one/een\r\ntwo/twee\r\n'
  # The launcher works in $XDG_DATA_HOME/quillex-engels: the same folder here,
  # reached through a link (the lock goes by the folder's real path).
  # Laid out as installed: the launcher in bin, the program in libexec.
  mkdir -p "$work/prefix/bin" "$work/prefix/libexec/quillex-engels" "$work/home/.local/share"
  cp "$source_dir/packaging/quillex-engels-launcher" "$work/prefix/bin/quillex-engels"
  ln -s "$QE_PROGRAM" "$work/prefix/libexec/quillex-engels/quillex-engels"
  ln -s "$lesson" "$work/home/.local/share/quillex-engels"
  launcher="$work/prefix/bin/quillex-engels"

  # The same program twice, then the launcher while the program runs.
  start_program
  answer een                 # a move in memory, not yet on disk
  wait_idle
  expect_raised_by "$QE_PROGRAM" "$lesson" "the same program started again" program
  expect_raised_by "$launcher" "$work" "the launcher" launcher-1
  [ "$(head -n1 "$lock_file")" = "$program_pid" ] || fail "the lock is not the first copy's"
  focus "$main_window"
  key Escape
  wait_exit
  expect_file 1-1.enn 'two/twee\r\n'
  expect_file 1-2.enn 'one/een\r\n'
  [ ! -e "$lock_file" ] || fail "the lock stayed after the program ended"

  # The launcher twice.
  local program=$QE_PROGRAM
  QE_PROGRAM=$launcher start_program
  expect_raised_by "$launcher" "$work" "the launcher started again" launcher-2
  QE_PROGRAM=$program
  focus "$main_window"
  key Escape
  wait_exit
  [ ! -e "$lock_file" ] || fail "the lock stayed after the program ended"
  [ -z "$(ls -A "$work/run")" ] || fail "left in the runtime folder: $(ls -A "$work/run")"
}

# A lock file as a copy on another computer leaves it.
foreign_lock() {  # foreign_lock AGE
  printf '4242\nquillex-engels\nlokaal-pc-17\n' >"$lock_file"
  touch -d "$1" "$lock_file"
}

foreign_host() {
  put 1-1.enn 'one/een\r\n'
  foreign_lock '2 hours ago'
  local before since
  before=$(folder_state)
  since=$(date -d '2 hours ago' '+%-d-%-m-%Y om %H:%M')
  launch_program
  focus "$(wait_window '^Quillex Engels$')"
  screenshot foreign-host
  grep -qF "al geopend door $(id -un) op computer lokaal-pc-17, sinds $since" "$work/program.log" ||
    fail "the message does not name user, computer and time: $(cat "$work/program.log")"
  [ -z "$(visible_window 'Zandoro Quillex Engels')" ] || fail "the main window opened"
  key Return
  wait_exit
  [ "$(folder_state)" = "$before" ] || fail "the folder was touched"

  # Older than the stated time: taking over is offered; Esc declines it.
  foreign_lock '13 hours ago'
  before=$(folder_state)
  launch_program
  focus "$(wait_window '^Quillex Engels$')"
  screenshot foreign-host-old
  grep -qF "meer dan 12 uur geleden" "$work/program.log" || fail "no offer to take the lock over"
  key Escape
  wait_exit
  [ "$(folder_state)" = "$before" ] || fail "the folder was touched after declining"

  # Accepted: the program opens the lesson with the lock its own.
  launch_program
  focus "$(wait_window '^Quillex Engels$')"
  key alt+o
  await_main_window
  [ "$(head -n1 "$lock_file")" = "$program_pid" ] || fail "the lock was not taken over"
  key Escape
  wait_exit
  [ ! -e "$lock_file" ] || fail "the lock stayed after the program ended"
}

# A lock of a copy with a heartbeat on another computer: alive, it keeps the
# folder and the message says when it was last alive and from when it can be
# taken over; silent for more than ten minutes, the takeover is offered and
# is the default.
heartbeat_lock() {  # heartbeat_lock SECONDS_SILENT [NOW]
  local now=${2:-$(date +%s)} alive since
  alive=$(date -u -d "@$((now - $1))" '+%Y-%m-%dT%H:%M:%SZ')
  since=$(date -u -d "@$((now - 3600))" '+%Y-%m-%dT%H:%M:%SZ')
  printf '4242\nquillex-engels\nlokaal-pc-17\n0123456789abcdef0123456789abcdef\ntoken=0badc0de0badc0de0badc0de0badc0de\nuser=pietje\nuid=4242\nboot=x\nstart=1\nsince=%s\nalive=%s\n' \
    "$since" "$alive" >"$lock_file"
  touch -d "@$((now - $1))" "$lock_file"
}

# A moment as the message gives it: the time alone today, else with the day
# (a run around midnight sees both).
short_time() {  # short_time EPOCH
  if [ "$(date -d "@$1" +%F)" = "$(date +%F)" ]; then date -d "@$1" '+%H:%M'
  else date -d "@$1" '+%-d-%-m om %H:%M'; fi
}

foreign_heartbeat() {
  put 1-1.enn 'one/een\r\n'
  local now before last until
  now=$(date +%s)
  heartbeat_lock 60 "$now"
  before=$(folder_state)
  last=$(short_time $((now - 60)))
  until=$(short_time $((now + 540)))
  launch_program
  focus "$(wait_window '^Quillex Engels$')"
  screenshot foreign-heartbeat
  local text
  for text in "al geopend door pietje op computer lokaal-pc-17, sinds $(date -d "@$((now - 3600))" '+%-d-%-m-%Y om %H:%M')" \
    "het laatst actief om $last" "start Quillex Engels dan na $until opnieuw"; do
    grep -qF "$text" "$work/program.log" || fail "the message lacks \"$text\": $(cat "$work/program.log")"
  done
  key Return
  wait_exit
  [ "$(folder_state)" = "$before" ] || fail "the folder was touched"

  # Silent for eleven minutes: stale; Return takes over.
  heartbeat_lock 660
  : >"$work/program.log"
  launch_program
  focus "$(wait_window '^Quillex Engels$')"
  grep -qF "niet meer actief" "$work/program.log" || fail "no offer to take the stale lock over"
  key Return
  await_main_window
  [ "$(head -n1 "$lock_file")" = "$program_pid" ] || fail "the lock was not taken over"
  grep -q "^token=" "$lock_file" || fail "the new lock has no token"
  key Escape
  wait_exit
  [ ! -e "$lock_file" ] || fail "the lock stayed after the program ended"
}

stale_lock() {
  put 1-1.enn 'one/een\r\n'
  local dead
  sleep 0 &
  dead=$!
  wait "$dead"
  # Left by a copy on this computer that was killed: in the folder and in
  # the runtime folder, named after the folder's path and the user.
  printf '%s\nquillex-engels\n%s\n' "$dead" "$(hostname)" >"$lock_file"
  local key
  key=$(printf '%s%s' "$(readlink -f "$lesson")" "$(id -u)" | sha256sum | cut -c1-24)
  cp "$lock_file" "$work/run/quillex-engels-$key.lock"
  start_program
  wait_idle
  [ -z "$(visible_windows '^Quillex Engels$')" ] || fail "a message appeared for a stale lock"
  [ "$(head -n1 "$lock_file")" = "$program_pid" ] || fail "the stale lock was not taken over"
  [ "$(head -n1 "$work/run/quillex-engels-$key.lock")" = "$program_pid" ] ||
    fail "the stale runtime lock was not taken over"
  key Escape
  wait_exit
}

# SIGTERM while the lesson cannot be saved: level 2 is a directory that cannot
# be read, so a save that puts a word in level 2 is refused.
rescue_on_sigterm() {
  put 1-1.enn 'one/een\r\ntwo/twee\r\n'
  mkdir "$lesson/1-2.enn"
  start_program
  focus "$(wait_window '^Quillex Engels$')"   # 1-2.enn cannot be read
  key Return
  focus "$main_window"
  answer een
  wait_idle
  kill -TERM "$program_pid"
  wait_exit
  expect_file 1-1.enn 'one/een\r\ntwo/twee\r\n'
  local rescue
  # The lesson folder takes new files: the rescue goes there.
  rescue=$(find "$lesson/veiliggesteld" -mindepth 1 -maxdepth 1 -printf '%p\n')
  [ "$(printf '%s\n' "$rescue" | wc -l)" -eq 1 ] || fail "expected one rescue folder: $rescue"
  [[ "$(basename "$rescue")" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}-les1$ ]] ||
    fail "rescue folder named $(basename "$rescue")"
  cmp -s <(printf 'two/twee\r\n') "$rescue/1-1.enn" || fail "rescued 1-1.enn differs"
  cmp -s <(printf 'one/een\r\n') "$rescue/1-2.enn" || fail "rescued 1-2.enn differs"
  local n
  for n in 3 4 5; do [ -f "$rescue/1-$n.enn" ] && [ ! -s "$rescue/1-$n.enn" ] || fail "rescued 1-$n.enn"; done
  grep -q "$(readlink -f "$lesson")" "$rescue/LEESMIJ.txt" || fail "LEESMIJ.txt does not name the lesson folder"

  # The next start tells where the words are, once.
  rmdir "$lesson/1-2.enn"
  start_program
  focus "$(wait_window '^Quillex Engels$')"
  screenshot rescue-notice
  grep -qF "veiliggesteld in:" "$work/program.log" && grep -qF "$rescue" "$work/program.log" ||
    fail "the notice does not name the rescue folder"
  key Return
  focus "$main_window"
  key Escape
  wait_exit
  : >"$work/program.log"
  start_program
  wait_idle
  [ -z "$(visible_windows '^Quillex Engels$')" ] || fail "the rescue was told twice"
  key Escape
  wait_exit
}

# Level files writable, the folder not open for new files: the lock lives in
# the runtime folder alone and still keeps a second copy out.
read_only_folder() {
  put 1-1.enn 'one/een\r\ntwo/twee\r\n'
  local n
  for n in 2 3 4 5; do : >"$lesson/1-$n.enn"; done
  chmod 666 "$lesson"/*.enn
  if [ "$(id -u)" -eq 0 ]; then
    # Root may write anywhere: run the program as nobody instead.
    command -v setpriv >/dev/null || skip "running as root, and setpriv is missing"
    chmod 755 "$work"
    chown -R 65534:65534 "$work/home" "$work/run"
    run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  chmod 555 "$lesson"
  start_program "${run_as[@]}"
  [ ! -e "$lock_file" ] || fail "a lock file was made in the folder"
  [ -n "$(find "$work/run" -name 'quillex-engels-*.lock')" ] || fail "no lock in the runtime folder"
  expect_raised_by "$QE_PROGRAM" "$lesson" "a second copy" read-only
  # SIGTERM ends it whether or not a save can work in such a folder.
  kill -TERM "$program_pid"
  wait_exit
  expect_file 1-1.enn 'one/een\r\ntwo/twee\r\n'
  [ -z "$(find "$work/run" -name 'quillex-engels-*.lock')" ] || fail "the runtime lock stayed"
  chmod 755 "$lesson"
}

"$scenario"
say "PASS: $scenario"
