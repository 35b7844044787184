# Shared pieces of the packaging tests (sourced by bash).
#
# Everything happens in one scratch folder made by qe_scratch; the program is
# only ever started with HOME pointing into it, so a real home folder is never
# touched. An X server is taken from QE_E2E_DISPLAY or started here.

QE_SCRATCH=""
QE_OWN_XVFB_PID=""
QE_PROGRAM_PID=""

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

note() {
    echo "-- $*"
}

qe_cleanup() {
    if [ -n "$QE_PROGRAM_PID" ] && kill -0 "$QE_PROGRAM_PID" 2>/dev/null; then
        kill "$QE_PROGRAM_PID" 2>/dev/null || true
        sleep 0.5
        kill -9 "$QE_PROGRAM_PID" 2>/dev/null || true
    fi
    if [ -n "$QE_OWN_XVFB_PID" ]; then
        kill "$QE_OWN_XVFB_PID" 2>/dev/null || true
        wait "$QE_OWN_XVFB_PID" 2>/dev/null || true
    fi
    if [ -n "$QE_SCRATCH" ] && [ -d "$QE_SCRATCH" ]; then
        rm -rf -- "$QE_SCRATCH"
    fi
}

qe_scratch() {
    QE_SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/qe-packaging.XXXXXX")
    trap qe_cleanup EXIT
    trap 'exit 1' INT TERM
}

# Sets DISPLAY: the test command's Xvfb, or one of our own.
qe_display() {
    if [ -n "${QE_E2E_DISPLAY:-}" ]; then
        export DISPLAY="$QE_E2E_DISPLAY"
    else
        command -v Xvfb >/dev/null || fail "Xvfb is needed (apt-get install xvfb)"
        # shellcheck source=../../scripts/xvfb.sh
        . "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
        qe_start_xvfb "$QE_SCRATCH" 1024x768x24 || fail "Xvfb did not start"
        QE_OWN_XVFB_PID=$QE_XVFB_PID
    fi
    xdpyinfo >/dev/null 2>&1 || xwininfo -root >/dev/null 2>&1 || fail "no X server on $DISPLAY"
    note "X display $DISPLAY"
}

# Waits for the visible main window of process $1; prints its window id.
qe_wait_window() {
    local pid=$1 i wid=""
    for i in $(seq 150); do
        kill -0 "$pid" 2>/dev/null || fail "the program ended before showing its window"
        wid=$(xdotool search --onlyvisible --pid "$pid" --name "Quillex Engels" 2>/dev/null | head -n1 || true)
        [ -n "$wid" ] && break
        sleep 0.2
    done
    [ -n "$wid" ] || fail "no window named Quillex Engels within 30 seconds"
    echo "$wid"
}

# Presses Esc in the main window of process $1, as a user would: the window
# gets the keyboard focus and Esc goes through the X server's input. Waits for
# the program to end.
qe_close_with_escape() {
    local pid=$1 i wid
    for i in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        if [ $((i % 25)) -eq 1 ]; then
            # Looked up anew each time: the window may have been re-created.
            wid=$(xdotool search --onlyvisible --pid "$pid" --name "Quillex Engels" 2>/dev/null | head -n1 || true)
            if [ -n "$wid" ]; then
                xdotool windowfocus --sync "$wid" >/dev/null 2>&1 || true
                xdotool key Escape >/dev/null 2>&1 || true
            fi
        fi
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        fail "the program did not close on Escape"
    fi
    wait "$pid" 2>/dev/null || true
    QE_PROGRAM_PID=""
}

# The first Dutch answer of the first pair of lesson file $1, in UTF-8.
qe_first_answer() {
    head -n1 "$1" | tr -d '\r' | iconv -f WINDOWS-1252 -t UTF-8 | sed 's|^[^/]*/||; s|;.*||'
}

# The pupil's first minute: in the main window $2 of process $1, picks lesson
# $5 (default 1) in the lesson box (three Tabs from the answer field, Down),
# and answers the first word of the lesson file $4 right. Once the program
# has closed (qe_close_with_escape), qe_expect_first_word_answered checks
# that the window showed that word.
qe_answer_first_word() {
    local wid=$2 sample=$4 lesson=${5:-1} i
    xdotool windowfocus --sync "$wid" >/dev/null 2>&1 || true
    if [ "$lesson" -gt 1 ]; then
        xdotool key --delay 40 Tab Tab Tab
        for ((i = 1; i < lesson; i++)); do
            xdotool key --delay 20 Down
        done
        xdotool key --delay 40 shift+Tab shift+Tab shift+Tab
    fi
    xdotool type --delay 40 "$(qe_first_answer "$sample")"
    xdotool key Return
}

# Level 2 of lesson $3 (default 1) in folder $1 holds the first pair of lesson
# file $2 and level 1 the rest: that word was shown and answered right.
qe_expect_first_word_answered() {
    local folder=$1 sample=$2 lesson=${3:-1}
    head -n1 "$sample" | cmp -s - "$folder/$lesson-2.enn" \
        || fail "level 2 of lesson $lesson holds '$(cat -v "$folder/$lesson-2.enn")', not its first word answered right"
    tail -n +2 "$sample" | cmp -s - "$folder/$lesson-1.enn" \
        || fail "level 1 of lesson $lesson does not hold the rest of $sample"
    note "answered the first word of lesson $lesson right: $(qe_first_answer "$sample")"
}

# The first word of lesson 1 in one go: answered right, closed with Esc
# (arguments as qe_answer_first_word).
qe_answer_first_sample_word() {
    local pid=$1 wid=$2 folder=$3 sample=$4
    qe_answer_first_word "$pid" "$wid" "$folder" "$sample"
    qe_close_with_escape "$pid"
    qe_expect_first_word_answered "$folder" "$sample"
}

# Checks that the five level files of lesson $2 (default 1) are in folder $1.
qe_expect_lesson_files() {
    local folder=$1 lesson=${2:-1} level
    for level in 1 2 3 4 5; do
        [ -f "$folder/$lesson-$level.enn" ] || fail "$folder/$lesson-$level.enn was not written on closing"
    done
    note "level files after closing: $(cd "$folder" && ls | tr "\n" " ")"
}
