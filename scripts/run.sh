#!/usr/bin/env bash
# Installs what building and running need, builds the program alone and
# starts it in the user's data folder for it, which gets the sample lessons
# on first use (as the installed quillex-engels command does).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/deps.sh" run

build=${QE_BUILD_DIR:-$here/build}
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target quillex-engels

data=${XDG_DATA_HOME:-$HOME/.local/share}/quillex-engels
if [ ! -d "$data" ]; then
  mkdir -p "$data"
  cp "$here"/data/*.enn "$data"/
  echo "Sample lessons copied to $data"
fi
cd "$data"
exec "$build/app/quillex-engels"
