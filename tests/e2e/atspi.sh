# The accessibility bus a screen reader listens on, for the tests that use it.
# Sourced at the top of such a test without arguments, so that it sees and
# shifts the test's own (source "$(dirname "$0")/atspi.sh"): runs the test again inside a
# D-Bus session bus of its own, loads lib.sh, and starts the AT-SPI bus of
# at-spi2-core with the test's own home and runtime folders. Sets `here` and
# `python`; skips where no bus can be had.
if [ -z "${QE_ATSPI_SESSION:-}" ]; then
  if ! command -v dbus-run-session >/dev/null || ! command -v dbus-daemon >/dev/null; then
    echo "SKIP: the AT-SPI bus cannot be started: no D-Bus session bus (Debian: dbus-daemon)"
    exit 77
  fi
  QE_ATSPI_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
source "$here/lib.sh"

python=/usr/bin/python3
"$python" -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi' 2>/dev/null \
  || fail "the AT-SPI bindings for Python are missing (Debian: python3-gi gir1.2-atspi-2.0)"

# Services that the session bus starts (the AT-SPI bus) get the test's own
# home and runtime folders, not the user's.
dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
  org.freedesktop.DBus.UpdateActivationEnvironment \
  dict:string:string:"HOME","$work/home","XDG_RUNTIME_DIR","$work/run","XDG_CACHE_HOME","$work/home/.cache","DISPLAY","$DISPLAY" >/dev/null
# Asking for its address starts the AT-SPI bus; it ends with the session bus.
atspi_address=$(dbus-send --session --print-reply=literal --reply-timeout=20000 --dest=org.a11y.Bus \
                  /org/a11y/bus org.a11y.Bus.GetAddress 2>"$work/atspi.log") || true
[ -n "$atspi_address" ] || skip "the AT-SPI bus cannot be started (Debian: at-spi2-core): $(cat "$work/atspi.log")"
