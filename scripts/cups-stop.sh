#!/bin/sh
# Stops the tests' own print spooler that scripts/cups-setup.sh FOLDER
# started, and removes FOLDER. Only that cupsd is stopped: the process named
# in FOLDER/cupsd.pid, and only while it still runs with FOLDER's
# configuration.
#   scripts/cups-stop.sh FOLDER
set -u

folder=${1:?usage: cups-stop.sh FOLDER}
[ -d "$folder" ] || exit 0
if [ -s "$folder/cupsd.pid" ]; then
    pid=$(cat "$folder/cupsd.pid")
    if tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "-c $folder/cupsd.conf"; then
        kill "$pid" 2>/dev/null
        tries=0
        while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 50 ]; do
            sleep 0.1
            tries=$((tries + 1))
        done
        kill -9 "$pid" 2>/dev/null
    fi
fi
rm -rf -- "$folder"
exit 0
