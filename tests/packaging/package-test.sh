#!/bin/bash
# The installed files and the Debian package, tried in a scratch folder:
#  1. cmake --install into a DESTDIR; the desktop entry and the metainfo pass
#     their validators; the icons and the launcher are in place.
#  2. cpack builds the .deb; its control data name the package and its
#     library dependencies.
#  3. The package is unpacked with dpkg-deb -x and its launcher starts the
#     unpacked program under X with a scratch HOME: the data folder appears,
#     the program works in it, and closing with Esc leaves the level files of
#     lesson 1 there.
#
# Usage: package-test.sh <build dir>
set -euo pipefail

build=${1:?build dir}
here=$(dirname -- "$(readlink -f -- "$0")")
# shellcheck source=common.sh
. "$here/common.sh"
qe_scratch

app_id=org.example.QuillexEngels
[ -x "$build/app/quillex-engels" ] || fail "build the program first: $build/app/quillex-engels is missing"

# 1. cmake --install
note "cmake --install into a scratch DESTDIR"
dest="$QE_SCRATCH/destdir"
DESTDIR="$dest" cmake --install "$build" --prefix /usr >"$QE_SCRATCH/install.log" \
    || fail "cmake --install failed: $(cat "$QE_SCRATCH/install.log")"
for file in usr/bin/quillex-engels usr/bin/quillex-engels-launcher; do
    [ -x "$dest/$file" ] || fail "$file is not installed as a program"
done
desktop="$dest/usr/share/applications/$app_id.desktop"
metainfo="$dest/usr/share/metainfo/$app_id.metainfo.xml"
[ -f "$desktop" ] || fail "desktop entry missing"
[ -f "$metainfo" ] || fail "metainfo missing"
[ -f "$dest/usr/share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "scalable icon missing"
for size in 16 32 48 64 128 256; do
    icon="$dest/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    [ -f "$icon" ] || fail "icon ${size}x${size} missing"
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    dims=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')
    [ "$dims" = "${size}x${size}" ] || fail "icon ${size}x${size} is $dims"
done

note "desktop-file-validate"
desktop-file-validate "$desktop" || fail "desktop entry does not validate"
grep -qx 'Name=Quillex Engels' "$desktop" || fail "desktop entry Name"
grep -qx 'Categories=Education;Languages;' "$desktop" || fail "desktop entry Categories"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ "$exec_line" = quillex-engels-launcher ] || fail "desktop entry runs '$exec_line', not the launcher"
[ "$(sed -n 's/^Icon=//p' "$desktop")" = "$app_id" ] || fail "desktop entry Icon"

note "appstreamcli validate"
appstreamcli validate --no-net "$metainfo" || fail "metainfo does not validate"
appstreamcli validate-tree --no-net "$dest" || fail "installed tree does not validate"

# 2. cpack
note "cpack -G DEB"
pkgdir="$QE_SCRATCH/package"
(cd "$QE_SCRATCH" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$pkgdir") \
    >"$QE_SCRATCH/cpack.log" 2>&1 || fail "cpack failed: $(cat "$QE_SCRATCH/cpack.log")"
debs=("$pkgdir"/quillex-engels_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
note "package $(basename "$deb")"

field() {
    dpkg-deb -f "$deb" "$1"
}
[ "$(field Package)" = quillex-engels ] || fail "Package is '$(field Package)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = education ] || fail "Section is '$(field Section)'"
[ -n "$(field Version)" ] || fail "no Version"
[[ "$(field Maintainer)" == *"<"*"@"*">" ]] || fail "Maintainer is '$(field Maintainer)'"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libqt6printsupport6 libc6 libstdc++6; do
    [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] \
        || fail "Depends lacks $lib: $depends"
done
dpkg-deb -I "$deb" | sed -n '/Package:/,$p'

# 3. Unpack and start the unpacked program through its launcher.
root="$QE_SCRATCH/root"
dpkg-deb -x "$deb" "$root"
for file in usr/bin/quillex-engels usr/bin/quillex-engels-launcher \
            usr/share/applications/$app_id.desktop usr/share/metainfo/$app_id.metainfo.xml \
            usr/share/icons/hicolor/scalable/apps/$app_id.svg \
            usr/share/icons/hicolor/48x48/apps/$app_id.png; do
    [ -e "$root/$file" ] || fail "package lacks $file"
done

qe_display

# Runs the unpacked launcher with a scratch HOME and XDG_DATA_HOME=$2 (may
# be empty: unset), expecting the program to work in folder $3.
start_unpacked() {
    local home=$1 data_home=$2 expect=$3
    mkdir -p "$home"
    [ ! -e "$expect" ] || fail "$expect exists before the first start"
    local -a environment=(env -i "PATH=/usr/bin:/bin" "HOME=$home" "DISPLAY=$DISPLAY"
                          "QT_QPA_PLATFORM=xcb" "LANG=C.UTF-8")
    [ -n "$data_home" ] && environment+=("XDG_DATA_HOME=$data_home")
    "${environment[@]}" "$root/usr/bin/quillex-engels-launcher" >"$QE_SCRATCH/program.log" 2>&1 &
    QE_PROGRAM_PID=$!
    local wid
    wid=$(qe_wait_window "$QE_PROGRAM_PID") || fail "$(cat "$QE_SCRATCH/program.log")"
    note "window $wid: $(xdotool getwindowname "$wid")"
    [ -d "$expect" ] || fail "the launcher did not create $expect"
    # The launcher replaces itself with the program, which runs unpacked.
    [ "$(readlink "/proc/$QE_PROGRAM_PID/exe")" = "$root/usr/bin/quillex-engels" ] \
        || fail "running $(readlink "/proc/$QE_PROGRAM_PID/exe"), not the unpacked program"
    [ "$(readlink "/proc/$QE_PROGRAM_PID/cwd")" = "$expect" ] \
        || fail "working in $(readlink "/proc/$QE_PROGRAM_PID/cwd"), not $expect"
    qe_close_with_escape "$QE_PROGRAM_PID"
    qe_expect_lesson_files "$expect"
}

note "first start, XDG_DATA_HOME unset"
home="$QE_SCRATCH/home"
start_unpacked "$home" "" "$home/.local/share/quillex-engels"
# Nothing else lands in the home folder.
stray=$(cd "$home" && find . -mindepth 1 -maxdepth 1 ! -name .local ! -name .cache ! -name .config)
[ -z "$stray" ] || fail "files left loose in the home folder: $stray"

note "first start, XDG_DATA_HOME set"
start_unpacked "$QE_SCRATCH/home2" "$QE_SCRATCH/data" "$QE_SCRATCH/data/quillex-engels"

note "all passed"
