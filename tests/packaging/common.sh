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

# The pupil's first minute: in the main window $2 of process $1, answers the
# first word of the sample lesson ("house") right and closes with Esc. Level
# 2 of lesson 1 in folder $3 then holds that word and level 1 the rest of
# sample lesson $4: the window showed a word from the sample at once.
qe_answer_first_sample_word() {
    local pid=$1 wid=$2 folder=$3 sample=$4
    xdotool windowfocus --sync "$wid" >/dev/null 2>&1 || true
    xdotool type --delay 40 huis
    xdotool key Return
    qe_close_with_escape "$pid"
    printf 'house/huis;woning\r\n' | cmp -s - "$folder/1-2.enn" \
        || fail "level 2 holds '$(cat -v "$folder/1-2.enn")', not the first sample word answered right"
    tail -n +2 "$sample" | cmp -s - "$folder/1-1.enn" \
        || fail "level 1 does not hold the rest of the sample lesson"
    note "answered the first sample word, house, right"
}

# Checks that the five level files of lesson 1 are in folder $1.
qe_expect_lesson_files() {
    local folder=$1 level
    for level in 1 2 3 4 5; do
        [ -f "$folder/1-$level.enn" ] || fail "$folder/1-$level.enn was not written on closing"
    done
    note "level files after closing: $(cd "$folder" && ls | tr "\n" " ")"
}
