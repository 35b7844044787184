# The one way this project starts an X server of its own (sourced, not run):
#   qe_start_xvfb FOLDER [SIZE] [XVFB ARGUMENTS...]
# starts Xvfb with -displayfd, so that it picks a free display itself, and
# waits until the server answers. Sets QE_XVFB_PID and exports DISPLAY;
# returns 1 (with Xvfb's log on standard error) when no server would start.
# FOLDER holds the display number and Xvfb's log. Two servers starting at
# once may still race for a number: the loser tries again, up to five times.
# -noreset unless QE_XVFB_RESET=1: an X server resets when its last client
# leaves and refuses the connections that come meanwhile, so a program
# started right after another one ended would abort.
qe_start_xvfb() {
  local folder=$1 size=${2:-1024x768x24}
  shift 2 2>/dev/null || shift $#
  local -a reset=(-noreset)
  [ "${QE_XVFB_RESET:-0}" = 1 ] && reset=()
  QE_XVFB_PID=
  local attempt
  for attempt in 1 2 3 4 5; do
    : >"$folder/display"
    Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp "${reset[@]}" "$@" \
      3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
    QE_XVFB_PID=$!
    local _
    for _ in $(seq 100); do
      [ -s "$folder/display" ] && break
      kill -0 "$QE_XVFB_PID" 2>/dev/null || break
      sleep 0.05
    done
    if [ -s "$folder/display" ]; then
      DISPLAY=":$(head -n1 "$folder/display")"
      export DISPLAY
      for _ in $(seq 50); do
        kill -0 "$QE_XVFB_PID" 2>/dev/null || break
        xdpyinfo >/dev/null 2>&1 && kill -0 "$QE_XVFB_PID" 2>/dev/null && return 0
        sleep 0.1
      done
    fi
    kill "$QE_XVFB_PID" 2>/dev/null || true
    wait "$QE_XVFB_PID" 2>/dev/null || true
    QE_XVFB_PID=
    echo "Xvfb attempt $attempt failed: $(cat "$folder/xvfb.log")" >&2
  done
  return 1
}
