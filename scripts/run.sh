#!/usr/bin/env bash
# Installs what building and running need, builds the program alone and
# starts it in the user's data folder for it, as the installed quillex-engels
# command does. The program puts the lessons of data/lessons that the folder
# lacks into it; a lesson with the user's progress is never touched.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/deps.sh" run

build=${QE_BUILD_DIR:-$here/build}
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target quillex-engels

data=${XDG_DATA_HOME:-$HOME/.local/share}/quillex-engels
mkdir -p "$data"
cd "$data"
QUILLEX_ENGELS_SHIPPED_LESSONS="$here/data/lessons" exec "$build/app/quillex-engels"
