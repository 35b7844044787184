#!/bin/bash
# The installed files and the Debian package, tried in a scratch folder:
#  1. cmake --install into a DESTDIR; the desktop entry and the metainfo pass
#     their validators; the icons, the launcher, the program, the lessons
#     (share/quillex-engels/lessons), the manual pages and the documentation
#     are in place.
#     The print module is in the program's library folder, not executable.
#  2. cpack builds the .deb; its control data name the package and its
#     dependencies.
#  3. The package is unpacked with dpkg-deb -x. --help and --version, of the
#     launcher and of the program, print without a display and leave an empty
#     folder empty. The launcher starts the unpacked program under X with a
#     scratch HOME: the data folder appears with every lesson of the package,
#     the window shows the first word of lesson 1 and, picked in the lesson
#     box, of the last lesson of the package (lesson 40 once all are there),
#     the window's class is the desktop entry's StartupWMClass, Qt's print
#     support is loaded only when Alt+P opens the print options (the print
#     module of the package, found from the program's place), and closing
#     with Esc leaves the level files of both lessons there.
#  4. An update: a folder with the pupil's progress in lesson 1 that lacks
#     lesson 5 (or the last lesson, while the package has fewer) gets that
#     lesson and keeps lesson 1 byte for byte.
#  5. A school's folder (QUILLEX_ENGELS_SCHOOL_LESSONS): its lesson 1 takes
#     the place of the package's, an empty lesson 2 there keeps lesson 2
#     empty, the package's other lessons come as well.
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
for file in usr/share/quillex-engels/lessons/1-1.enn usr/share/quillex-engels/lessons/4-1.enn \
            usr/share/man/man1/quillex-engels.1.gz usr/share/man/nl/man1/quillex-engels.1.gz \
            usr/share/doc/quillex-engels/copyright usr/share/doc/quillex-engels/changelog.Debian.gz \
            usr/share/doc/quillex-engels/manual.md usr/share/doc/quillex-engels/handleiding.md; do
    [ -s "$dest/$file" ] || fail "$file is not installed"
done
# The print module: <libdir>/quillex-engels/quillex-engels-print.so.
print_module() {  # print_module ROOT -> the module's path below ROOT
    local found
    found=$(cd "$1" && find usr/lib -name quillex-engels-print.so)
    [ "$(printf '%s\n' "$found" | grep -c .)" -eq 1 ] || fail "not one print module below $1/usr/lib: $found"
    [ "$(basename "$(dirname "$found")")" = quillex-engels ] || fail "the print module is not in a folder of its own: $found"
    [ ! -x "$1/$found" ] || fail "the print module $found is executable"
    printf '%s\n' "$found"
}
note "print module $(print_module "$dest")"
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
           libfontconfig1 qt6-translations-l10n fonts-liberation libqt6texttospeech6 qt6-speech-flite-plugin; do
    [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] \
        || fail "Depends lacks $lib: $depends"
done
dpkg-deb -I "$deb" | sed -n '/Package:/,$p'

# 3. Unpack and start the unpacked program through its launcher.
root="$QE_SCRATCH/root"
dpkg-deb -x "$deb" "$root"
for file in usr/bin/quillex-engels usr/libexec/quillex-engels/quillex-engels \
            usr/share/quillex-engels/lessons/1-1.enn usr/share/doc/quillex-engels/copyright \
            usr/share/applications/$app_id.desktop usr/share/metainfo/$app_id.metainfo.xml \
            usr/share/icons/hicolor/scalable/apps/$app_id.svg \
            usr/share/icons/hicolor/48x48/apps/$app_id.png; do
    [ -e "$root/$file" ] || fail "package lacks $file"
done

module=$(print_module "$root")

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

# Without a display (started over ssh, from a text console) the program says
# so in one line and ends with 1, instead of the toolkit's abort (134).
for command in usr/bin/quillex-engels usr/libexec/quillex-engels/quillex-engels; do
    home="$QE_SCRATCH/no-display"
    mkdir -p "$home"
    status=0
    out=$(cd "$home" && env -i "PATH=/usr/bin:/bin" "HOME=$home" "LANG=C.UTF-8" \
              "$root/$command" 2>&1) || status=$?
    [ "$status" -eq 1 ] || fail "$command without a display ended with $status: $out"
    [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] && [[ "$out" == *"no display"* ]] \
        || fail "$command without a display printed: $out"
    rm -rf "$home"
done
note "without a display the program says so in one line and ends with 1"

qe_display

# The package's lessons; the last one, whose word the window must show.
lessons="$root/usr/share/quillex-engels/lessons"
last_lesson=$(cd "$lessons" && ls -- *-1.enn | sed 's/-1\.enn$//' | sort -n | tail -n1)
[ -n "$last_lesson" ] && [ "$last_lesson" -gt 1 ] || fail "the package holds no lessons but lesson 1"
note "the package's last lesson: $last_lesson"

# Runs the unpacked launcher with a scratch HOME and XDG_DATA_HOME=$2 (may
# be empty: unset), expecting the program to work in folder $3; the school's
# lessons in $4 (default: an empty folder, whatever this machine has in
# /etc/quillex-engels). Sets QE_WINDOW to the window's id.
start_unpacked() {
    local home=$1 data_home=$2 expect=$3 school=${4:-$QE_SCRATCH/no-school}
    mkdir -p "$home" "$QE_SCRATCH/no-school"
    local -a environment=(env -i "PATH=/usr/bin:/bin" "HOME=$home" "DISPLAY=$DISPLAY"
                          "QT_QPA_PLATFORM=xcb" "LANG=C.UTF-8" "QUILLEX_ENGELS_SCHOOL_LESSONS=$school")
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
for lesson in "$lessons"/*.enn; do
    cmp -s "$lesson" "$folder/$(basename "$lesson")" || fail "lesson $(basename "$lesson") not copied"
done
# Docks tie the window to the menu entry by its class, the second string.
class=$(xprop -id "$wid" WM_CLASS | sed 's/.*", "\(.*\)"$/\1/')
[ "$class" = "$wm_class" ] || fail "window class '$class', desktop entry StartupWMClass '$wm_class'"
# Printing: nothing of it at the start; Alt+P loads the package's module and
# opens the print options, Esc closes them.
! grep -qE 'libQt6PrintSupport|quillex-engels-print' "/proc/$QE_PROGRAM_PID/maps" \
    || fail "print support loaded at the start"
xdotool windowfocus --sync "$wid" >/dev/null 2>&1 || true
xdotool key alt+p
options=""
for _ in $(seq 100); do
    options=$(xdotool search --all --onlyvisible --pid "$QE_PROGRAM_PID" --name '^Print$' 2>/dev/null | head -n1 || true)
    [ -n "$options" ] && break
    sleep 0.1
done
[ -n "$options" ] || fail "Alt+P opened no print options: $(cat "$QE_SCRATCH/program.log")"
grep -qF "$root/$module" "/proc/$QE_PROGRAM_PID/maps" || fail "the package's print module is not loaded: $(grep -i print "/proc/$QE_PROGRAM_PID/maps" | head -3)"
note "Alt+P loaded $module"
xdotool windowfocus --sync "$options" >/dev/null 2>&1 || true
xdotool key Escape
for _ in $(seq 100); do
    [ -z "$(xdotool search --all --onlyvisible --pid "$QE_PROGRAM_PID" --name '^Print$' 2>/dev/null || true)" ] && break
    sleep 0.1
done
qe_answer_first_word "$QE_PROGRAM_PID" "$wid" "$folder" "$lessons/1-1.enn"
qe_answer_first_word "$QE_PROGRAM_PID" "$wid" "$folder" "$lessons/$last_lesson-1.enn" "$last_lesson"
qe_close_with_escape "$QE_PROGRAM_PID"
qe_expect_first_word_answered "$folder" "$lessons/1-1.enn"
qe_expect_first_word_answered "$folder" "$lessons/$last_lesson-1.enn" "$last_lesson"
qe_expect_lesson_files "$folder"
qe_expect_lesson_files "$folder" "$last_lesson"
# Nothing else lands in the home folder.
stray=$(cd "$home" && find . -mindepth 1 -maxdepth 1 ! -name .local ! -name .cache ! -name .config)
[ -z "$stray" ] || fail "files left loose in the home folder: $stray"

# 4. An update brings a lesson the folder lacks; the pupil's progress stays.
new_lesson=5
[ -f "$lessons/5-1.enn" ] || new_lesson=$last_lesson
note "XDG_DATA_HOME set, its folder from before the update: lesson $new_lesson comes, lesson 1 stays"
folder="$QE_SCRATCH/data/quillex-engels"
mkdir -p "$folder"
printf 'own/eigen\r\n' >"$folder/1-1.enn"
printf 'mine/mijn\r\n' >"$folder/1-2.enn"
: >"$folder/1-3.enn"
for lesson in "$lessons"/*.enn; do
    case $(basename "$lesson") in
        1-1.enn | "$new_lesson-1.enn") ;;
        *) cp -- "$lesson" "$folder"/ ;;
    esac
done
cp -a "$folder" "$QE_SCRATCH/before-update"
start_unpacked "$QE_SCRATCH/home2" "$QE_SCRATCH/data" "$folder"
cmp -s "$lessons/$new_lesson-1.enn" "$folder/$new_lesson-1.enn" || fail "lesson $new_lesson was not added"
qe_close_with_escape "$QE_PROGRAM_PID"
qe_expect_lesson_files "$folder"
printf 'own/eigen\r\n' | cmp -s - "$folder/1-1.enn" || fail "the pupil's level 1 of lesson 1 changed"
printf 'mine/mijn\r\n' | cmp -s - "$folder/1-2.enn" || fail "the pupil's level 2 of lesson 1 changed"
for file in "$QE_SCRATCH/before-update"/*.enn; do
    cmp -s "$file" "$folder/$(basename "$file")" || fail "$(basename "$file") changed in the update"
done
# Nothing else came or went: the lessons before, lesson $new_lesson, and the
# level files of lesson 1 written on closing.
expected=$( (cd "$QE_SCRATCH/before-update" && ls; echo "$new_lesson-1.enn"; echo 1-4.enn; echo 1-5.enn) | sort -u)
[ "$(cd "$folder" && ls | sort)" = "$expected" ] || fail "after the update the folder holds: $(cd "$folder" && ls | tr '\n' ' ')"

# 5. A school's own lessons.
note "a school's folder: its lesson 1 instead of the package's, its empty lesson 2 empty"
school="$QE_SCRATCH/school"
mkdir -p "$school"
printf 'the headmaster;headmaster;the principal;principal/de rector;rector\r\ntimetable/rooster\r\n' >"$school/1-1.enn"
: >"$school/2-1.enn"
home="$QE_SCRATCH/home3"
folder="$home/.local/share/quillex-engels"
start_unpacked "$home" "" "$folder" "$school"
wid=$QE_WINDOW
cmp -s "$school/1-1.enn" "$folder/1-1.enn" || fail "the school's lesson 1 was not copied"
[ -z "$(cd "$folder" && ls 2-*.enn 2>/dev/null)" ] || fail "lesson 2 is not empty as the school's is"
cmp -s "$lessons/$last_lesson-1.enn" "$folder/$last_lesson-1.enn" || fail "the package's lesson $last_lesson did not come with the school's"
qe_answer_first_sample_word "$QE_PROGRAM_PID" "$wid" "$folder" "$school/1-1.enn"

note "all passed"
