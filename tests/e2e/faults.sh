#!/usr/bin/env bash
# Faults: saves that cannot succeed in the real program. Every failed save
# shows a message box titled "Quillex Engels", the level files keep the
# lesson as it was, the program keeps running with the lesson in memory, and
# the next save that can succeed writes it all.
#   faults.sh PROGRAM SCENARIO
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
source "$here/lib.sh"
scenario=${1:?scenario}

seed='one/x\r\ntwo/x\r\nthree/x\r\n'
run_as=()   # a command that starts the program as another user, if needed

# Mounts a small tmpfs on the lesson folder; fails (status 1) where this
# machine does not allow it.
mount_tmpfs() {  # mount_tmpfs SIZE
  [ "$(id -u)" -eq 0 ] || return 1
  mount -t tmpfs -o "size=$1,mode=0755" qe-e2e-tmpfs "$lesson" 2>/dev/null || return 1
  cleanup_hooks+=("umount -l '$lesson' 2>/dev/null")
}

message_boxes() {  # how many message boxes of the program are shown
  visible_windows '^Quillex Engels' | wc -l
}

# One failing save: the box appears, the files are unchanged, OK dismisses
# it and the program runs on.
expect_failed_save() {  # expect_failed_save WHAT
  wait_until "$QE_WAIT" "a message box after $1" '[ "$(message_boxes)" -ge 1 ]'
  [ "$(message_boxes)" -eq 1 ] || fail "more than one message box after $1"
  program_running || fail "the program ended after $1"
  local box
  box=$(visible_window '^Quillex Engels')
  screenshot "message-$(message_count_so_far)"
  focus "$box"
  key Return
  wait_until "$QE_WAIT" "the message box closed after $1" '[ "$(message_boxes)" -eq 0 ]'
  program_running || fail "the program ended after the message of $1"
  [ -n "$(visible_window 'Zandoro Quillex Engels')" ] || fail "the main window is gone after $1"
  focus "$main_window"
  no_leftovers
  seen=$((seen + 1))
}
seen=0
message_count_so_far() { echo "$seen"; }

lesson_unchanged() {
  expect_file 1-1.enn "$seed"
  local n
  for n in 2 3 4 5; do
    [ -d "$lesson/1-$n.enn" ] || [ ! -s "$lesson/1-$n.enn" ] || fail "1-$n.enn was written"
  done
}

# Random order on, then one right answer: "x" is right for every word, so a
# word moves to level 2 and the lesson is saved.
answer_in_random_order() {
  shortcut alt+a
  click_at 288 82
  answer x
}

# The drill after failures: another answer fails and is shown too.
# Then Esc: the close saves, fails, says so, and the window stays.
fail_on() {
  answer_in_random_order
  expect_failed_save "the first answer"
  lesson_unchanged
  answer x
  expect_failed_save "the second answer"
  lesson_unchanged
  key Escape
  expect_failed_save "closing"
  program_running || fail "the window closed although its lesson could not be saved"
  lesson_unchanged
}

# After the fault is gone, Esc saves the lesson as it is in memory: the word
# that moved is in level 2 (an answer given while the last step was still
# unsaved only retries that save and is not judged), nothing is lost.
closes_with_everything() {
  key Escape
  wait_exit
  [ "$(lines_in 1-1.enn)" -eq 2 ] || fail "level 1 should hold two words"
  [ "$(lines_in 1-2.enn)" -eq 1 ] || fail "level 2 should hold one word"
  local all
  all=$(cat "$lesson/1-1.enn" "$lesson/1-2.enn" | sort | tr -d '\r\n')
  [ "$all" = "one/xthree/xtwo/x" ] || fail "the words changed: $all"
  no_leftovers
}

read_only_folder() {
  if mount_tmpfs 1m; then
    put 1-1.enn "$seed"
    mount -o remount,ro "$lesson" || skip "cannot remount the tmpfs read-only"
    writable_again() { mount -o remount,rw "$lesson"; }
    say "read-only tmpfs"
  else
    put 1-1.enn "$seed"
    if [ "$(id -u)" -eq 0 ]; then
      # Root may write anywhere: run the program as nobody instead.
      command -v setpriv >/dev/null || skip "not allowed to mount, and setpriv is missing"
      chmod 755 "$work"
      chown -R 65534:65534 "$work/home" "$work/run"
      run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    fi
    chmod 555 "$lesson"
    writable_again() { chmod 755 "$lesson"; [ "$(id -u)" -ne 0 ] || chown -R 65534:65534 "$lesson"; }
    say "read-only folder (chmod)"
  fi
  start_program "${run_as[@]}"
  fail_on
  writable_again
  closes_with_everything
}

full_disk() {
  mount_tmpfs 64k || skip "a small tmpfs cannot be mounted here (needs root)"
  put 1-1.enn "$seed"
  # Fill every block; a level file can still be created, not written.
  dd if=/dev/zero of="$lesson/filler" bs=1k count=1024 2>/dev/null || true
  [ "$(df --output=avail -B1 "$lesson" | tail -1)" -eq 0 ] || fail "the tmpfs is not full"
  start_program
  fail_on
  rm "$lesson/filler"
  closes_with_everything
  [ "$(lines_in 1-3.enn)" -eq 0 ] || fail "level 3 should be empty"
}

level_file_is_directory() {
  put 1-1.enn "$seed"
  mkdir "$lesson/1-2.enn"
  start_program
  # Loading says that 1-2.enn cannot be read; nothing is lost by that.
  expect_failed_save "loading a lesson with a directory for a level file"
  answer_in_random_order
  expect_failed_save "the first answer"
  lesson_unchanged
  [ -d "$lesson/1-2.enn" ] || fail "the directory 1-2.enn was replaced"
  answer x
  expect_failed_save "the second answer"
  lesson_unchanged
  key Escape
  expect_failed_save "closing"
  program_running || fail "the window closed although its lesson could not be saved"
  rmdir "$lesson/1-2.enn"
  closes_with_everything
}

# Boxes that the start of the program shows: dismissed one by one.
dismiss_boxes() {  # dismiss_boxes WHAT
  wait_until "$QE_WAIT" "a message box about $1" '[ "$(message_boxes)" -ge 1 ]'
  while [ "$(message_boxes)" -ge 1 ]; do
    program_running || fail "the program ended while showing a message about $1"
    focus "$(visible_window '^Quillex Engels')"
    key Return
    sleep 0.3
    seen=$((seen + 1))
  done
  focus "$main_window"
}

# A folder that takes no new files on a full disk: the level files are
# rewritten in place, and the one that grows cannot be. The save puts back
# what it rewrote and keeps no journal, so a word a teacher adds once there
# is room again is never overwritten from it; the pupil's answer is saved
# on top at the close.
full_disk_in_place() {
  mount_tmpfs 64k || skip "a small tmpfs cannot be mounted here (needs root)"
  command -v setpriv >/dev/null || skip "setpriv is missing"
  put 1-1.enn "$seed"
  local n
  for n in 2 3 4 5; do : >"$lesson/1-$n.enn"; done
  # Every block taken; then run as nobody, for whom the folder is closed.
  dd if=/dev/zero of="$lesson/filler" bs=1k count=1024 2>/dev/null || true
  chmod 755 "$work"
  chown -R 65534:65534 "$work/home" "$work/run" "$lesson"
  chmod 555 "$lesson"
  start_program setpriv --reuid=65534 --regid=65534 --clear-groups
  answer_in_random_order
  expect_failed_save "the first answer"
  lesson_unchanged
  rm -f "$lesson/filler"
  printf 'teacher/leraar\r\n' >>"$lesson/1-1.enn"
  key Escape
  wait_exit
  grep -q '^teacher/leraar' "$lesson/1-1.enn" || fail "the teacher's word is gone: $(cat "$lesson/1-1.enn")"
  [ "$(lines_in 1-2.enn)" -eq 1 ] || fail "level 2 should hold the answered word"
  local all
  all=$(cat "$lesson"/1-?.enn | sort | tr -d '\r\n')
  [ "$all" = "one/xteacher/leraarthree/xtwo/x" ] || fail "the words changed: $all"
}

# A FIFO where a level file should be: start-up does not hang on it, the
# user is told, a lesson switch to a lesson with a FIFO does not hang either,
# and it is never replaced.
fifo_level_file() {
  put 1-1.enn "$seed"
  mkfifo "$lesson/1-2.enn" "$lesson/2-3.enn"
  start_program
  dismiss_boxes "the FIFO 1-2.enn"
  screenshot fifo
  key Tab Tab Tab Down      # lesson 2, whose level 3 is a FIFO
  dismiss_boxes "the FIFO 2-3.enn"
  key Escape
  wait_exit
  [ -p "$lesson/1-2.enn" ] && [ -p "$lesson/2-3.enn" ] || fail "a FIFO was replaced"
  expect_file 1-1.enn "$seed"
  no_leftovers
}

# A co-user of a shared folder plants links to the pupil's private file under
# every name the program ever used for its new files and journals, also while
# the pupil drills. Nothing outside the lesson is written, nothing of the
# lesson is lost, and the planted links stay as they are.
planted_links() {
  put 1-1.enn "$seed"
  mkdir -p "$work/home/private"
  printf 'my homework\n' >"$work/home/private/homework.txt"
  local private="$work/home/private/homework.txt"
  plant() {
    local n
    for n in 1 2 3 4 5; do ln -sfn "$private" "$lesson/.1-$n.enn.new"; done
    ln -sfn "$private" "$lesson/.1-save.journal"
    ln -sfn "$private" "$lesson/.1-save.x.journal"
  }
  plant
  ( while true; do plant; sleep 0.05; done ) &
  local planter=$!
  cleanup_hooks+=("kill $planter 2>/dev/null")
  start_program
  dismiss_boxes "the planted links"
  answer_in_random_order
  local i
  for i in 1 2 3 4 5 6; do answer x; sleep 0.2; done
  kill "$planter"
  key Escape
  wait_exit
  [ "$(cat "$private")" = "my homework" ] || fail "the private file was changed: $(cat "$private")"
  local all
  all=$(cat "$lesson"/1-?.enn | sort | tr -d '\r\n')
  [ "$all" = "one/xthree/xtwo/x" ] || fail "the words changed: $all"
  [ -L "$lesson/.1-1.enn.new" ] || fail "a planted link was removed or replaced"
}

# The session ends (SIGTERM) while the lesson cannot be saved, and no rescue
# can be written either: the lesson folder is closed to the pupil, and the
# state folder and /var/tmp (in the program's own mount namespace) lie on a
# full disk. The pupil is told on screen, the words are on stderr too, the
# session end waits for the message, and no folder is left behind.
rescue_nowhere() {
  [ "$(id -u)" -eq 0 ] || skip "needs root (a tmpfs, a mount namespace, another user)"
  command -v setpriv >/dev/null && command -v unshare >/dev/null || skip "setpriv or unshare is missing"
  local full="$work/full"
  mkdir -p "$full"
  mount -t tmpfs -o size=64k,mode=0755 qe-e2e-tmpfs "$full" 2>/dev/null || skip "a small tmpfs cannot be mounted here"
  cleanup_hooks+=("umount -l '$full' 2>/dev/null")
  mkdir "$full/state" "$full/vartmp"
  dd if=/dev/zero of="$full/filler" bs=1k count=1024 2>/dev/null || true
  put 1-1.enn 'one/een\r\ntwo/twee\r\n'
  mkdir "$lesson/1-2.enn"   # the answer's save cannot write level 2
  chmod 755 "$work"
  chown -R 65534:65534 "$work/home" "$work/run" "$full/state" "$full/vartmp"
  chmod 555 "$lesson"
  start_program unshare --mount --propagation private \
    sh -c 'mount --bind "$1" /var/tmp && shift && exec setpriv --reuid=65534 --regid=65534 --clear-groups "$@"' \
    sh "$full/vartmp" env XDG_STATE_HOME="$full/state"
  dismiss_boxes "the folder 1-2.enn"
  answer een
  wait_idle
  kill -TERM "$program_pid"
  wait_until "$QE_WAIT" "the message that the words could not be rescued" '[ "$(message_boxes)" -ge 1 ]'
  screenshot rescue-failed
  sleep 1
  program_running || fail "the program ended without waiting for its message"
  grep -q '^one/een' "$work/program.log" && grep -q '^two/twee' "$work/program.log" ||
    fail "the words are not on stderr: $(cat "$work/program.log")"
  focus "$(visible_window '^Quillex Engels')"
  key Return
  wait_until "$QE_WAIT" "the end after the message" '! program_running'
  program_pid=
  expect_file 1-1.enn 'one/een\r\ntwo/twee\r\n'
  local left
  left=$(find "$lesson" "$full/state" "$full/vartmp" -mindepth 1 -not -name '1-1.enn' -not -name '1-2.enn' \
    -not -name 'quillex-engels.lock' -printf '%P\n')
  [ -z "$left" ] || fail "left behind: $left"
}

"$scenario"
say "PASS: $scenario ($seen messages seen)"
