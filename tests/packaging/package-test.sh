#!/bin/bash
# The installed files and the Debian package, tried in a scratch folder:
#  1. cmake --install into a DESTDIR; the desktop entry and the metainfo pass
#     their validators; the icons, the launcher, the program, the sample
#     lessons, the manual pages and the documentation are in place.
#  2. cpack builds the .deb; its control data name the package and its
#     dependencies.
#  3. The package is unpacked with dpkg-deb -x. --help and --version, of the
#     launcher and of the program, print without a display and leave an empty
#     folder empty. The launcher starts the unpacked program under X with a
#     scratch HOME: the data folder appears with the sample lessons, the
#     window shows their first word, the window's class is the desktop
#     entry's StartupWMClass, and closing with Esc leaves the level files of
#     lesson 1 there. A folder that exists keeps its own lessons.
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
for file in usr/bin/quillex-engels usr/libexec/quillex-engels/quillex-engels; do
    [ -x "$dest/$file" ] || fail "$file is not installed as a program"
done
for file in usr/share/quillex-engels/1-1.enn usr/share/quillex-engels/4-1.enn \
            usr/share/man/man1/quillex-engels.1.gz usr/share/man/nl/man1/quillex-engels.1.gz \
            usr/share/doc/quillex-engels/copyright usr/share/doc/quillex-engels/changelog.Debian.gz \
            usr/share/doc/quillex-engels/manual.md usr/share/doc/quillex-engels/handleiding.md; do
    [ -s "$dest/$file" ] || fail "$file is not installed"
done
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$dest/usr/share/doc/quillex-engels/copyright" || fail "the copyright file is not machine-readable"
zcat "$dest/usr/share/man/man1/quillex-engels.1.gz" | grep -q '^\.SH NAME' || fail "English manual page"
zcat "$dest/usr/share/man/nl/man1/quillex-engels.1.gz" | grep -q '^\.SH NAAM' || fail "Dutch manual page"
if command -v man >/dev/null; then
    for page in man1 nl/man1; do
        warnings=$(LC_ALL=C.UTF-8 man --warnings -l "$dest/usr/share/man/$page/quillex-engels.1.gz" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "manual page $page: $warnings"
    done
fi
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
[ "$exec_line" = quillex-engels ] || fail "desktop entry runs '$exec_line', not quillex-engels"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$wm_class" ] || fail "desktop entry has no StartupWMClass"
grep -q '^Comment\[nl\]=' "$desktop" || fail "desktop entry has no Dutch Comment"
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
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libqt6printsupport6 libc6 libstdc++6 \
           qt6-translations-l10n libqt6texttospeech6 qt6-speech-flite-plugin; do
    [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] \
        || fail "Depends lacks $lib: $depends"
done
dpkg-deb -I "$deb" | sed -n '/Package:/,$p'

# 3. Unpack and start the unpacked program through its launcher.
root="$QE_SCRATCH/root"
dpkg-deb -x "$deb" "$root"
for file in usr/bin/quillex-engels usr/libexec/quillex-engels/quillex-engels \
            usr/share/quillex-engels/1-1.enn usr/share/doc/quillex-engels/copyright \
            usr/share/applications/$app_id.desktop usr/share/metainfo/$app_id.metainfo.xml \
            usr/share/icons/hicolor/scalable/apps/$app_id.svg \
            usr/share/icons/hicolor/48x48/apps/$app_id.png; do
    [ -e "$root/$file" ] || fail "package lacks $file"
done

# --help and --version print and end at once: no display, no window, and not
# a file made, in the working folder or the home folder.
for command in usr/bin/quillex-engels usr/libexec/quillex-engels/quillex-engels; do
    for option in --help --version; do
        empty="$QE_SCRATCH/empty"
        mkdir -p "$empty"
        out=$(cd "$empty" && env -i "PATH=/usr/bin:/bin" "HOME=$empty" "LANG=C.UTF-8" \
                  "$root/$command" "$option" 2>&1) || fail "$command $option failed: $out"
        case $option in
            --help) [[ "$out" == *"--version"* && "$out" == *"Usage: quillex-engels"* ]] ;;
            --version) [ "$out" = "Quillex Engels $(field Version | sed 's/-[^-]*$//')" ] ;;
        esac || fail "$command $option printed: $out"
        [ -z "$(ls -A "$empty")" ] || fail "$command $option left files: $(ls -A "$empty")"
        rmdir "$empty"
    done
done
note "--help and --version print and leave an empty folder empty"

qe_display

# Runs the unpacked launcher with a scratch HOME and XDG_DATA_HOME=$2 (may
# be empty: unset), expecting the program to work in folder $3; sets
# QE_WINDOW to the window's id.
start_unpacked() {
    local home=$1 data_home=$2 expect=$3
    mkdir -p "$home"
    local -a environment=(env -i "PATH=/usr/bin:/bin" "HOME=$home" "DISPLAY=$DISPLAY"
                          "QT_QPA_PLATFORM=xcb" "LANG=C.UTF-8")
    [ -n "$data_home" ] && environment+=("XDG_DATA_HOME=$data_home")
    "${environment[@]}" "$root/usr/bin/quillex-engels" >"$QE_SCRATCH/program.log" 2>&1 &
    QE_PROGRAM_PID=$!
    local wid
    wid=$(qe_wait_window "$QE_PROGRAM_PID") || fail "$(cat "$QE_SCRATCH/program.log")"
    note "window $wid: $(xdotool getwindowname "$wid")"
    [ -d "$expect" ] || fail "the launcher did not create $expect"
    # The launcher replaces itself with the program, which runs unpacked.
    [ "$(readlink "/proc/$QE_PROGRAM_PID/exe")" = "$root/usr/libexec/quillex-engels/quillex-engels" ] \
        || fail "running $(readlink "/proc/$QE_PROGRAM_PID/exe"), not the unpacked program"
    [ "$(readlink "/proc/$QE_PROGRAM_PID/cwd")" = "$expect" ] \
        || fail "working in $(readlink "/proc/$QE_PROGRAM_PID/cwd"), not $expect"
    QE_WINDOW=$wid
}

note "first start, XDG_DATA_HOME unset"
home="$QE_SCRATCH/home"
folder="$home/.local/share/quillex-engels"
[ ! -e "$folder" ] || fail "$folder exists before the first start"
start_unpacked "$home" "" "$folder"
wid=$QE_WINDOW
for lesson in "$root"/usr/share/quillex-engels/[2-9]-1.enn; do
    cmp -s "$lesson" "$folder/$(basename "$lesson")" || fail "sample $(basename "$lesson") not copied"
done
# Docks tie the window to the menu entry by its class, the second string.
class=$(xprop -id "$wid" WM_CLASS | sed 's/.*", "\(.*\)"$/\1/')
[ "$class" = "$wm_class" ] || fail "window class '$class', desktop entry StartupWMClass '$wm_class'"
qe_answer_first_sample_word "$QE_PROGRAM_PID" "$wid" "$folder" "$root/usr/share/quillex-engels/1-1.enn"
qe_expect_lesson_files "$folder"
# Nothing else lands in the home folder.
stray=$(cd "$home" && find . -mindepth 1 -maxdepth 1 ! -name .local ! -name .cache ! -name .config)
[ -z "$stray" ] || fail "files left loose in the home folder: $stray"

note "XDG_DATA_HOME set, its folder already there: the pupil's own lessons stay"
folder="$QE_SCRATCH/data/quillex-engels"
mkdir -p "$folder"
printf 'own/eigen\r\n' >"$folder/1-1.enn"
start_unpacked "$QE_SCRATCH/home2" "$QE_SCRATCH/data" "$folder"
qe_close_with_escape "$QE_PROGRAM_PID"
qe_expect_lesson_files "$folder"
printf 'own/eigen\r\n' | cmp -s - "$folder/1-1.enn" || fail "the pupil's own lesson changed"
[ ! -e "$folder/2-1.enn" ] || fail "sample lessons copied into a folder in use"

note "all passed"
