#!/bin/bash
# Installs the Debian package on this machine as a user would, with
# apt-get install ./quillex-engels_<version>_<arch>.deb, starts the command of
# the installed menu entry under X with a scratch HOME, checks that the
# program works in its data folder, shows the first word of the sample
# lessons there and saves its level files on Esc, finds the manual page, and
# removes the package again.
#
# It changes the system, so it runs only as root and only when
# QE_ALLOW_SYSTEM_INSTALL=1; otherwise it exits 77 (skipped).
#
# Usage: install-test.sh <build dir>
set -euo pipefail

build=${1:?build dir}
here=$(dirname -- "$(readlink -f -- "$0")")
# shellcheck source=common.sh
. "$here/common.sh"

if [ "$(id -u)" -ne 0 ] || [ "${QE_ALLOW_SYSTEM_INSTALL:-}" != 1 ]; then
    echo "SKIP: installs a package on this machine; run as root with QE_ALLOW_SYSTEM_INSTALL=1"
    exit 77
fi
if dpkg-query -W -f='${Status}' quillex-engels 2>/dev/null | grep -q 'install ok installed'; then
    echo "SKIP: quillex-engels is already installed here; this test leaves it alone"
    exit 77
fi
[ -x "$build/app/quillex-engels" ] || fail "build the program first: $build/app/quillex-engels is missing"

qe_scratch
installed=""
remove_package() {
    local rc=$?
    if [ -n "$installed" ]; then
        note "apt-get remove -y quillex-engels"
        if ! DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 remove -y quillex-engels \
                >"$QE_SCRATCH/remove.log" 2>&1; then
            cat "$QE_SCRATCH/remove.log" >&2
            echo "FAIL: apt-get remove failed" >&2
            rc=1
        elif dpkg-query -W -f='${Status}' quillex-engels 2>/dev/null | grep -q 'install ok installed'; then
            echo "FAIL: quillex-engels is still installed after apt-get remove" >&2
            rc=1
        fi
        installed=""
    fi
    qe_cleanup
    exit "$rc"
}
trap remove_package EXIT

note "cpack -G DEB"
pkgdir="$QE_SCRATCH/package"
(cd "$QE_SCRATCH" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$pkgdir") \
    >"$QE_SCRATCH/cpack.log" 2>&1 || fail "cpack failed: $(cat "$QE_SCRATCH/cpack.log")"
debs=("$pkgdir"/quillex-engels_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb"
# apt reads the file as its own unprivileged user: give it a readable copy.
deb="$QE_SCRATCH/$(basename "${debs[0]}")"
cp "${debs[0]}" "$deb"
chmod 755 "$QE_SCRATCH"
chmod 644 "$deb"

note "apt-get install $deb"
installed=yes
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y "$deb" >"$QE_SCRATCH/apt.log" 2>&1 \
    || fail "apt-get install failed: $(tail -n 30 "$QE_SCRATCH/apt.log")"
dpkg-query -W -f='${Status}\n' quillex-engels | grep -q 'install ok installed' \
    || fail "quillex-engels is not installed after apt-get install"

desktop=/usr/share/applications/org.example.QuillexEngels.desktop
[ -f "$desktop" ] || fail "the installed desktop entry is missing"
desktop-file-validate "$desktop" || fail "the installed desktop entry does not validate"
appstreamcli validate --no-net /usr/share/metainfo/org.example.QuillexEngels.metainfo.xml \
    || fail "the installed metainfo does not validate"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ -n "$exec_line" ] || fail "the desktop entry has no Exec"
note "menu entry command: $exec_line"

qe_display
home="$QE_SCRATCH/home"
mkdir -p "$home"
folder="$home/.local/share/quillex-engels"
# The desktop entry's command as a menu would run it (it has no field codes).
env -i "PATH=/usr/local/bin:/usr/bin:/bin" "HOME=$home" "DISPLAY=$DISPLAY" \
    "QT_QPA_PLATFORM=xcb" "LANG=C.UTF-8" sh -c "exec $exec_line" >"$QE_SCRATCH/program.log" 2>&1 &
QE_PROGRAM_PID=$!
wid=$(qe_wait_window "$QE_PROGRAM_PID") || fail "$(cat "$QE_SCRATCH/program.log")"
note "window $wid: $(xdotool getwindowname "$wid")"
[ -d "$folder" ] || fail "the data folder $folder was not created"
[ "$(readlink "/proc/$QE_PROGRAM_PID/exe")" = /usr/libexec/quillex-engels/quillex-engels ] \
    || fail "running $(readlink "/proc/$QE_PROGRAM_PID/exe"), not the installed program"
[ "$(readlink "/proc/$QE_PROGRAM_PID/cwd")" = "$folder" ] \
    || fail "working in $(readlink "/proc/$QE_PROGRAM_PID/cwd"), not $folder"
qe_answer_first_sample_word "$QE_PROGRAM_PID" "$wid" "$folder" /usr/share/quillex-engels/lessons/1-1.enn
qe_expect_lesson_files "$folder"
if command -v man >/dev/null; then
    [ "$(man -w quillex-engels)" = /usr/share/man/man1/quillex-engels.1.gz ] \
        || fail "man quillex-engels finds no manual page"
fi

note "all passed"
