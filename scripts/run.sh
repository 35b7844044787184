#!/usr/bin/env bash
# Installs what is missing, builds Quillex Engels and starts it in the user's
# data folder for it, seeded with the sample lesson on first use.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/deps.sh"

build=${QE_BUILD_DIR:-$here/build}
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build"

data=${XDG_DATA_HOME:-$HOME/.local/share}/quillex-engels
if [ ! -d "$data" ]; then
  mkdir -p "$data"
  cp "$here"/data/*.enn "$data"/
  echo "Sample lesson copied to $data"
fi
cd "$data"
exec "$build/app/quillex-engels"
