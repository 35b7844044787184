#!/usr/bin/env bash
# End-to-end: the real program in a temporary folder, driven from the keyboard
# and the mouse as a pupil would, then its level files checked byte for byte.
#   e2e.sh PROGRAM SCENARIO
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
source "$here/lib.sh"
scenario=${1:?scenario}

# Answers in list order: right, wrong, right in other letter case. Moves stay
# in memory until Esc closes the window with a save.
list_order() {
  put 1-1.enn 'one/een\r\ntwo/twee\r\nthree/drie;driemaal\r\n'
  put 1-2.enn 'four/vier\r\n'
  start_program
  answer een
  answer tweee
  answer DRIEMAAL
  # The moves have not reached the disk yet: that happens on closing.
  key Escape
  wait_exit
  expect_file 1-1.enn 'two/twee\r\n'
  expect_file 1-2.enn 'four/vier\r\none/een\r\nthree/drie;driemaal\r\n'
  expect_file 1-3.enn ''
  expect_file 1-4.enn ''
  expect_file 1-5.enn ''
  no_leftovers
}

# Random order (Alt+A): every answer is saved at once. Every Dutch side is
# "x", so "x" is right whichever word is drawn.
random_order() {
  put 1-1.enn 'alpha/x\r\nbravo/x\r\ncharlie/x\r\n'
  start_program
  shortcut alt+a            # the check box takes the focus
  click_at 288 82           # back into the answer field
  answer x
  wait_until "$QE_WAIT" "the first answer saved" '[ "$(lines_in 1-2.enn)" -eq 1 ]'
  [ "$(lines_in 1-1.enn)" -eq 2 ] || fail "level 1 should hold two words after one right answer"
  answer x
  wait_until "$QE_WAIT" "the second answer saved" '[ "$(lines_in 1-2.enn)" -eq 2 ]'
  answer wrong
  # The wrong answer leaves the word in level 1; then close.
  key Escape
  wait_exit
  [ "$(lines_in 1-1.enn)" -eq 1 ] || fail "level 1 should hold one word"
  [ "$(lines_in 1-2.enn)" -eq 2 ] || fail "level 2 should hold two words"
  local all
  all=$(cat "$lesson/1-1.enn" "$lesson/1-2.enn" | sort | tr -d '\n')
  [ "$all" = $'alpha/x\rbravo/x\rcharlie/x\r' ] || fail "the lesson's words changed: $(printf %q "$all")"
  expect_file 1-3.enn ''
  no_leftovers
}

# Level changes with Alt++ and a click on level button 1; every change saves.
levels() {
  put 1-1.enn 'a/een\r\n'
  put 1-2.enn 'b/twee\r\n'
  put 1-3.enn 'c/drie\r\n'
  start_program
  shortcut alt+plus         # level 2: "b"
  answer twee              # b to level 3
  wait_until "$QE_WAIT" "level 3 saved after the answer" '[ "$(lines_in 1-3.enn)" -eq 2 ]'
  click_at 441 137         # level button 1: "a" (the save before the reload)
  answer een               # a to level 2; level 1 is empty and the next level follows
  wait_until "$QE_WAIT" "level 1 emptied on disk" '[ "$(lines_in 1-1.enn)" -eq 0 ]'
  shortcut alt+minus        # back to level 1, still empty: on to level 2 again
  answer een               # a (now in level 2) to level 3
  key Escape
  wait_exit
  expect_file 1-1.enn ''
  expect_file 1-2.enn ''
  expect_file 1-3.enn 'c/drie\r\nb/twee\r\na/een\r\n'
  expect_file 1-4.enn ''
  expect_file 1-5.enn ''
  no_leftovers
}

# Another lesson from the combo box (three Tabs from the answer field, Down):
# the old lesson goes to its own files, the new one is drilled.
lessons() {
  put 1-1.enn 'a/een\r\nb/twee\r\n'
  put 2-1.enn 'c/drie\r\nd/vier\r\n'
  start_program
  answer een                # lesson 1: a to level 2, in memory
  key Tab Tab Tab Down      # lesson 2: lesson 1 is saved, lesson 2 read
  wait_until "$QE_WAIT" "lesson 1 saved on the change" '[ "$(lines_in 1-2.enn)" -eq 1 ]'
  key shift+Tab shift+Tab shift+Tab
  answer drie               # lesson 2's first word is "c"
  key Escape
  wait_exit
  expect_file 1-1.enn 'b/twee\r\n'
  expect_file 1-2.enn 'a/een\r\n'
  expect_file 2-1.enn 'd/vier\r\n'
  expect_file 2-2.enn 'c/drie\r\n'
  local n
  for n in 3 4 5; do
    expect_file "1-$n.enn" ''
    expect_file "2-$n.enn" ''
  done
  [ ! -e "$lesson/3-1.enn" ] || fail "a lesson that was never chosen got files"
  no_leftovers
}

# Adding pairs: Alt+G, Tab or Alt+N, Enter. Windows-1252 text is written as
# such; a character it cannot hold is refused and nothing is written.
add_pairs() {
  put 1-1.enn 'one/een\r\n'
  start_program
  shortcut alt+g
  type_text house
  key Tab
  type_text huis
  key Return
  wait_until "$QE_WAIT" "the added pair saved" '[ "$(lines_in 1-1.enn)" -eq 2 ]'
  shortcut alt+g
  type_text 'café'
  shortcut alt+n
  type_text '€ 5'
  key Return
  wait_until "$QE_WAIT" "the second pair saved" '[ "$(lines_in 1-1.enn)" -eq 3 ]'
  shortcut alt+g
  type_text 'Łódź'
  shortcut alt+n
  type_text 'stad'
  key Return
  # The refused pair leaves the fields as they are; clear them and close.
  key Escape
  wait_exit
  expect_file 1-1.enn 'one/een\r\nhouse/huis\r\ncaf\xe9/\x80 5\r\n'
  expect_file 1-2.enn ''
  no_leftovers
}

# The word list (F2), opened from the word field's context menu: a typo is
# corrected in the table and saved at once; the drill asks the corrected
# pair. Asked Dutch to English, only the corrected "happy" is right.
word_list() {
  put 1-1.enn 'hapy/blij\r\nhouse/huis\r\n'
  start_program
  click_at 260 245          # Nederlands --> Engels
  xdotool mousemove --window "$main_window" --sync 200 56 click 3   # the word field
  wait_idle
  key Down Down Return      # "Woorden bewerken...  F2", after "Handleiding  F1"
  local list
  list=$(wait_window '^Woordenlijst')
  focus "$list"
  key F2                    # edit the first pair's English side
  key ctrl+a
  type_text happy
  key Return
  wait_until "$QE_WAIT" "the corrected pair saved" \
    '[ "$(cat "$lesson/1-1.enn")" = "$(printf "happy/blij\r\nhouse/huis\r")" ]'
  key Escape                # the word list closes
  wait_until "$QE_WAIT" "the word list closed" '[ -z "$(visible_window ^Woordenlijst)" ]'
  focus "$main_window"
  click_at 288 82           # the answer field
  answer happy
  key Escape
  wait_exit
  expect_file 1-1.enn 'house/huis\r\n'
  expect_file 1-2.enn 'happy/blij\r\n'
  no_leftovers
}

# Printing: Alt+P opens the print options; Esc there prints nothing. Then
# print lesson 1 to a PDF file through the print dialog's "Print to File".
# Qt's print support is loaded with the print module on the first
# printout; at the start neither it nor the spooler's library is there.
print_pdf() {
  put 1-1.enn 'one/een\r\n'
  put 1-2.enn 'two/twee\r\n'
  start_program
  local maps
  maps=$(cat "/proc/$program_pid/maps")
  ! grep -qE 'libQt6PrintSupport|libcups|libgssapi|quillex-engels-print' <<<"$maps" \
    || fail "print support loaded at the start: $(grep -oE '[^ /]*(PrintSupport|cups|gssapi|engels-print)[^ ]*' <<<"$maps" | sort -u | tr '\n' ' ')"
  shortcut alt+p
  local options
  options=$(wait_window '^Print')
  maps=$(cat "/proc/$program_pid/maps")
  grep -q 'quillex-engels-print\.so' <<<"$maps" || fail "the print module is not loaded once the print options show"
  grep -q 'libQt6PrintSupport' <<<"$maps" || fail "print support is not loaded with the print module"
  focus "$options"
  key Escape
  wait_until "$QE_WAIT" "the print options closed" '[ -z "$(visible_window ^Print)" ]'
  [ -z "$(ls "$lesson"/*.pdf "$work"/home/*.pdf 2>/dev/null)" ] || fail "printed although cancelled"
  # No window manager here: the program itself gives the keyboard back to
  # its main window, so the answer below reaches it.
  wait_idle

  answer een                # one to level 2: printing saves first
  shortcut alt+p
  options=$(wait_window '^Print')
  focus "$options"
  key ctrl+a
  type_text 'Piet'
  key Return                # the print dialog
  wait_until "$QE_WAIT" "the print dialog" '[ -n "$(visible_windows ^Print | grep -vx "$options")" ]'
  local dialog
  dialog=$(visible_windows '^Print' | grep -vx "$options" | head -n1)
  focus "$dialog"
  key alt+f ctrl+a          # "Output file", printer "Print to File (PDF)"
  type_text "$work/lesson-1.pdf"
  key Return
  wait_until "$QE_WAIT" "the PDF file" '[ -s "$work/lesson-1.pdf" ]'
  wait_until "$QE_WAIT" "the print dialog closed" '[ -z "$(visible_window ^Print)" ]'
  wait_idle
  key Escape                # reaches the main window: the program ends
  wait_exit
  [ "$(head -c 5 "$work/lesson-1.pdf")" = "%PDF-" ] || fail "not a PDF file"
  if command -v pdftotext >/dev/null; then
    local text
    text=$(pdftotext "$work/lesson-1.pdf" -)
    grep -q 'Piet' <<<"$text" || fail "the printout lacks the name"
    grep -q 'one = een' <<<"$text" || fail "the printout lacks the word from the saved level 2"
    grep -q 'two = twee' <<<"$text" || fail "the printout lacks level 2's word"
  fi
  expect_file 1-1.enn ''
  expect_file 1-2.enn 'two/twee\r\none/een\r\n'
  no_leftovers
}

# Old files: LF-only lines, a last line without an end, a blank entry and a
# file without "/" are read, and left byte for byte as they are while their
# words stay (only files whose words change are written, then with CR LF).
old_files() {
  put 1-1.enn 'x/y\n\nlast/laatst'
  put 1-2.enn 'zonder streep\r'
  start_program
  key Escape
  wait_exit
  expect_file 1-1.enn 'x/y\n\nlast/laatst'
  expect_file 1-2.enn 'zonder streep\r'
  expect_file 1-3.enn ''
  no_leftovers
}

# Another program rewrites level 1 with a character the program cannot hold
# while the lesson is open, and the pupil answers its only word: the word
# stays in that file (which is never written) and goes nowhere else.
unreadable_while_open() {
  put 1-1.enn 'one/een\r\n'
  start_program
  put 1-1.enn 'one/een\r\nice cream/\xc4\xb3sje\r\n'
  focus "$main_window"
  answer een
  focus "$(wait_window '^Quillex Engels$')"   # 1-1.enn cannot be read any more
  key Return
  focus "$main_window"
  key Escape
  wait_exit
  expect_file 1-1.enn 'one/een\r\nice cream/\xc4\xb3sje\r\n'
  expect_file 1-2.enn ''
  no_leftovers
}

# Starts the program on a slow share: every sync MS slower
# (tests/support/slowsync.cpp of the same build, preloaded).
start_on_slow_share() {  # start_on_slow_share MS
  local slow
  slow=$(dirname "$QE_PROGRAM")/../support/libqe_slowsync.so
  [ -f "$slow" ] || skip "the slow-sync library is not built ($slow)"
  # Under AddressSanitizer the library comes before its runtime: allowed.
  start_program LD_PRELOAD="$(readlink -f "$slow")" QE_SLOW_SYNC_MS="$1" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0:verify_asan_link_order=0"
  focus "$main_window"
}

# On a slow share, answers "een" and presses Esc: the close saves.
close_on_slow_share() {  # close_on_slow_share MS
  start_on_slow_share "$1"
  answer een
  wait_idle
  key Escape
}

# A save that takes seconds (a slow share): a second window of the program
# says that the lesson is being saved, and what the pupil types meanwhile is
# not lost, it is answered once the save is done.
slow_save_shows_work() {
  put 1-1.enn 'one/een\r\n'
  put 1-2.enn 'two/twee\r\n'
  start_on_slow_share 700
  answer een  # level 1 is done: saved, and level 2 asked
  wait_until 5 "a window saying that the lesson is saved" \
    '[ "$(visible_windows "Zandoro Quillex Engels" | wc -l)" -ge 2 ]'
  screenshot slow-save
  answer twee
  wait_until 15 "the end of the save" '[ "$(visible_windows "Zandoro Quillex Engels" | wc -l)" -eq 1 ]'
  wait_idle
  focus "$main_window"
  key Escape
  wait_exit
  expect_file 1-1.enn ''
  expect_file 1-2.enn 'one/een\r\n'
  expect_file 1-3.enn 'two/twee\r\n'
  no_leftovers
}

# A slow network share: a word another program adds to level 1 while the
# save waits for its syncs is kept, and so is the answer.
edit_during_slow_save() {
  put 1-1.enn 'one/een\r\ntwo/twee\r\n'
  close_on_slow_share 300
  sleep 0.45  # the save is making its new files durable
  printf 'teacher/leraar\r\n' >>"$lesson/1-1.enn"
  wait_exit
  expect_file 1-1.enn 'two/twee\r\nteacher/leraar\r\n'
  expect_file 1-2.enn 'one/een\r\n'
  no_leftovers
}

# A save cut off (SIGKILL) after its new files and journal, before its
# renames; then a teacher adds a word to level 1; the next start finishes
# the save on top of the teacher's word instead of renaming over it.
edit_after_a_cut_off_save() {
  put 1-1.enn 'one/een\r\ntwo/twee\r\n'
  local n
  for n in 2 3 4 5; do put "1-$n.enn" ''; done  # so that the save changes two files
  close_on_slow_share 1000
  sleep 2.5  # two new files (0-2 s), then the folder sync (2-3 s)
  kill -KILL "$program_pid"
  wait "$program_pid" 2>/dev/null || true
  program_pid=
  # A machine too slow for these times misses the moment: nothing to judge then.
  compgen -G "$lesson/.1-save.*.journal" >/dev/null && compgen -G "$lesson/.1-2.enn.*.new" >/dev/null ||
    skip "the save was not cut off between its journal and its renames: $(ls -A "$lesson" | tr "\n" " ")"
  printf 'teacher/leraar\r\n' >>"$lesson/1-1.enn"
  start_program
  key Escape
  wait_exit
  expect_file 1-1.enn 'two/twee\r\nteacher/leraar\r\n'
  expect_file 1-2.enn 'one/een\r\n'
  no_leftovers
}

# Some shares (SMB through libsmbclient) rename over a file by removing it
# first. A save cut off between the two (tests/e2e/cutrename.cpp, preloaded:
# the second rename of the save) left level 2 missing; the next start puts
# the new file in place, and no word of level 2 is lost.
save_cut_inside_rename_over() {  # save_cut_inside_rename_over CUTRENAME_LIBRARY
  local cut=${1:?the library that cuts a rename}
  put 1-1.enn 'one/een\r\ntwo/twee\r\nthree/drie\r\n'
  put 1-2.enn 'four/vier\r\n'
  local n
  for n in 3 4 5; do put "1-$n.enn" ''; done
  start_program LD_PRELOAD="$(readlink -f "$cut")" QE_CUT_SKIP=1 \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0:verify_asan_link_order=0"
  answer een
  wait_idle
  key Escape  # the save at the close is cut off at level 2
  wait_until 10 "the program killed inside the save" '! program_running'
  wait "$program_pid" 2>/dev/null || true
  program_pid=
  [ ! -e "$lesson/1-2.enn" ] || fail "level 2 was renamed over: the save was not cut off"
  start_program
  key Escape
  wait_exit
  expect_file 1-1.enn 'two/twee\r\nthree/drie\r\n'
  expect_file 1-2.enn 'four/vier\r\none/een\r\n'
  no_leftovers
}

# SIGTERM closes the program with a save.
terminate() {
  put 1-1.enn 'one/een\r\ntwo/twee\r\n'
  start_program
  answer een
  wait_idle                 # the answer is judged, in memory only
  expect_file 1-1.enn 'one/een\r\ntwo/twee\r\n'
  kill -TERM "$program_pid"
  wait_exit
  expect_file 1-1.enn 'two/twee\r\n'
  expect_file 1-2.enn 'one/een\r\n'
  no_leftovers

  # Also while a modal window is open: it is closed, then the program.
  start_program
  answer twee
  wait_idle
  shortcut alt+p
  wait_window '^Print' >/dev/null
  kill -TERM "$program_pid"
  wait_exit
  expect_file 1-1.enn ''
  expect_file 1-2.enn 'one/een\r\ntwo/twee\r\n'
  no_leftovers
}

"$scenario" "${@:2}"
say "PASS: $scenario"
