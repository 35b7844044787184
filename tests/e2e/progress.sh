#!/usr/bin/env bash
# The progress window (F3) follows the drill: an answer that moves a word
# moves lesson 1's bar, on the screen and in what a screen reader hears of
# its row (read through AT-SPI on a D-Bus session bus of the test's own), and
# the run ends up in the practice history in the test's own data folder.
#   progress.sh PROGRAM
# shellcheck source=atspi.sh
source "$(dirname "$0")/atspi.sh"

row() {  # row PREFIX: the name of lesson 1's row once it starts with PREFIX
  "$python" "$here/progress_row.py" "$QE_WAIT" "$1" || fail "lesson 1's row never read \"$1...\""
}

put 1-1.enn 'one/een\r\ntwo/twee\r\n'
put 2-3.enn 'three/drie\r\n'
start_program QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
key F3
progress_window=$(wait_window "^Voortgang$")
wait_idle
row "Les 1: 2 woorden; level 1: 2, level 2: 0," >/dev/null
import -window "$progress_window" "$work/before.png"

focus "$main_window"
answer een
after=$(row "Les 1: 2 woorden; level 1: 1, level 2: 1,")
say "after the answer: $after"
wait_idle
import -window "$progress_window" "$work/after.png"
changed=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)
say "pixels changed: $changed"
[ "${changed%% *}" -gt 0 ] 2>/dev/null || fail "the progress window looks the same after the answer ($changed)"

key Escape
wait_exit
expect_file 1-1.enn 'two/twee\r\n'
expect_file 1-2.enn 'one/een\r\n'
history="$work/home/.local/share/quillex-engels/history.tsv"
[ -f "$history" ] || fail "no practice history in the data folder"
[ "$(wc -l <"$history")" -eq 1 ] || fail "the history should hold one run: $(cat "$history")"
IFS=$'\t' read -r version _ lesson turns mistakes _ up down l1 l2 _ <"$history"
[ "$version $lesson $turns $mistakes $up $down $l1 $l2" = "1 1 1 0 1 0 1 1" ] \
  || fail "the run's record is not as expected: $(cat "$history")"
