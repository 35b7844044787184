#!/usr/bin/env bash
# The real text-to-speech engines without a sound card: a PulseAudio of the
# test's own with a sink that plays to nowhere (in real time), through which
# Qt's flite engine speaks, and a speech-dispatcher of its own (own
# configuration, socket and logs) whose one voice is flite writing each
# utterance to a file. tst_speechengine then speaks through them.
#   speechengine.sh TST_SPEECHENGINE
set -euo pipefail
program=$(readlink -f "$1")

skip() { echo "SKIP: $*"; exit 77; }
for command in pulseaudio speech-dispatcher flite; do
  command -v "$command" >/dev/null || skip "$command is not installed (Debian: pulseaudio speech-dispatcher flite)"
done
[ -x /usr/lib/speech-dispatcher-modules/sd_generic ] || skip "speech-dispatcher's generic module is missing"

work=$(mktemp -d "${TMPDIR:-/tmp}/qe-speech.XXXXXX")
pids=()
finish() {
  local status=$?
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    for log in "$work"/pulse.log "$work"/sd/stdout "$work"/sd/log/*.log; do
      [ -f "$log" ] && { echo "--- $log"; tail -n 20 "$log"; }
    done
  fi
  rm -rf "$work"
  exit "$status"
}
trap finish EXIT
mkdir -p "$work/home" "$work/run" "$work/sd/conf/modules" "$work/sd/log" "$work/said"
chmod 700 "$work/run"
# The sanitizers' settings (the leaks of system libraries to ignore) pass.
private=(env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
         XDG_CONFIG_HOME="$work/home/.config" PULSE_SERVER="unix:$work/pulse"
         ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"}
         ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"})
# The test gives up root for nobody (see tests/support): as root, the
# services and their files are nobody's too, so that it may use them.
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || skip "setpriv is missing (Debian: util-linux)"
  chown -R 65534:65534 "$work"
  private=(setpriv --reuid=65534 --regid=65534 --clear-groups "${private[@]}")
fi

write() {  # write FILE: standard input into a file of the services' user
  cat >"$1"
  [ "$(id -u)" -ne 0 ] || chown 65534:65534 "$1"
}
write "$work/default.pa" <<PA
load-module module-null-sink sink_name=nowhere
load-module module-native-protocol-unix socket=$work/pulse auth-anonymous=1
set-default-sink nowhere
PA
"${private[@]}" pulseaudio -n -F "$work/default.pa" --daemonize=no --exit-idle-time=-1 \
  --use-pid-file=no --disable-shm=yes --log-target=stderr >"$work/pulse.log" 2>&1 &
pids+=($!)

write "$work/sd/conf/speechd.conf" <<SD
LogLevel 3
AudioOutputMethod "pulse"
AddModule "flitefile" "sd_generic" "flitefile.conf"
DefaultModule flitefile
LanguageDefaultModule "en" "flitefile"
DefaultLanguage "en"
SD
write "$work/sd/conf/modules/flitefile.conf" <<SD
GenericExecuteSynth "flite -t \'\$DATA\' -o $work/said/said-\$\$.wav"
GenericCmdDependency "flite"
AddVoice "en" "MALE1" "kal"
SD

for _ in $(seq 100); do [ -S "$work/pulse" ] && break; sleep 0.1; done
[ -S "$work/pulse" ] || skip "the private PulseAudio did not start: $(tail -n 3 "$work/pulse.log")"
"${private[@]}" speech-dispatcher -s -t 0 -c unix_socket -S "$work/sd/socket" -C "$work/sd/conf" \
  -L "$work/sd/log" -P "$work/sd/pid" >"$work/sd/stdout" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "$work/sd/socket" ] && break; sleep 0.1; done
[ -S "$work/sd/socket" ] || skip "the private speech-dispatcher did not start: $(tail -n 3 "$work/sd/stdout")"

# Qt's sound connection is made once per process: the cases without a sound
# service run in a process of their own.
"${private[@]}" QT_QPA_PLATFORM=offscreen "$program" nothingStartedWhereNoServiceRuns noSoundDeviceGreysOut
"${private[@]}" QT_QPA_PLATFORM=offscreen SPEECHD_ADDRESS="unix_socket:$work/sd/socket" \
  QE_SPEECH_SAID="$work/said" ${QE_SPEECH_DEBUG:+QT_LOGGING_RULES="qt.speech*=true"} "$program" \
  flitePlaysThroughTheSoundService utteranceStartsAndEnds speakingAddsNothingToAnAnswer
