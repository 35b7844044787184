#!/bin/sh
# Starts the tests' own print spooler: a cupsd with its own configuration
# folder, log and spool folders and socket, all inside FOLDER, and one PDF
# printer queue whose backend puts every job, as the printer would receive
# it, into FOLDER/pdf. It reads nothing in /etc/cups, listens on no network
# port and never talks to the system's own cupsd. scripts/cups-stop.sh FOLDER
# stops it again.
#   scripts/cups-setup.sh FOLDER
# Needs Debian's cups-daemon, cups-client and cups-filters. Prints the
# settings that the tests read:
#   CUPS_SERVER      the spooler's socket, for every CUPS client
#   QE_CUPS_QUEUE    the queue name (QuillexPDF)
#   QE_CUPS_PDF_DIR  where the queue's jobs land as PDF files
set -eu

folder=${1:?usage: cups-setup.sh FOLDER}
queue=QuillexPDF
ppd=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd

for tool in cupsd lpadmin lpstat lp cupsenable cupsaccept; do
    command -v "$tool" >/dev/null 2>&1 \
        || { echo "cups-setup.sh: $tool is missing (Debian: cups-daemon, cups-client)" >&2; exit 1; }
done
[ -f "$ppd" ] || { echo "cups-setup.sh: $ppd is missing (Debian: cups-filters)" >&2; exit 1; }

mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
pdf="$folder/pdf"
mkdir -p "$folder/bin/backend" "$folder/log" "$folder/spool/tmp" "$folder/cache" "$folder/state" "$pdf"
# cupsd runs the backend as its unprivileged user (lp when started as root),
# and the tests read and remove the PDFs as an ordinary user.
chmod 755 "$folder" "$folder/bin" "$folder/bin/backend"
chmod 777 "$pdf"
# Filters and helper programs are the system's; the only backend is ours.
for part in filter daemon cgi-bin driver monitor notifier; do
    [ -e "/usr/lib/cups/$part" ] && ln -sfn "/usr/lib/cups/$part" "$folder/bin/$part"
done
cat >"$folder/bin/backend/qe-pdf" <<BACKEND
#!/bin/sh
# The PDF printer of the tests' spooler: each job becomes
# job-<id>-<title>.pdf, written under another name first, so a reader never
# sees half a file. Without arguments it names its device, as backends do.
if [ \$# -eq 0 ]; then
    echo 'direct qe-pdf "Unknown" "Quillex Engels test PDF printer"'
    exit 0
fi
title=\$(printf '%s' "\$3" | tr -c 'A-Za-z0-9.-' '_')
file="$pdf/job-\$1-\$title.pdf"
if [ -n "\${6:-}" ]; then cat -- "\$6"; else cat; fi >"\$file.part" || exit 1
chmod 644 "\$file.part"
mv -- "\$file.part" "\$file"
BACKEND
chmod 755 "$folder/bin/backend/qe-pdf"

user_line=""
[ "$(id -u)" -eq 0 ] || user_line="User $(id -un)"
cat >"$folder/cups-files.conf" <<CONF
ServerRoot $folder
ServerBin $folder/bin
StateDir $folder/state
CacheDir $folder/cache
RequestRoot $folder/spool
TempDir $folder/spool/tmp
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
AccessLog $folder/log/access_log
ErrorLog $folder/log/error_log
PageLog $folder/log/page_log
Printcap $folder/printcap
SystemGroup $(id -gn)
$user_line
CONF
cat >"$folder/cupsd.conf" <<CONF
Listen $folder/cups.sock
Browsing Off
WebInterface No
LogLevel warn
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF

cupsd -f -c "$folder/cupsd.conf" -s "$folder/cups-files.conf" </dev/null >"$folder/log/cupsd.out" 2>&1 &
echo $! >"$folder/cupsd.pid"

CUPS_SERVER="$folder/cups.sock"
export CUPS_SERVER
tries=0
until lpstat -r 2>/dev/null | grep -q 'is running'; do
    tries=$((tries + 1))
    if [ "$tries" -gt 50 ] || ! kill -0 "$(cat "$folder/cupsd.pid")" 2>/dev/null; then
        echo "cups-setup.sh: the spooler did not start: $(cat "$folder/log/cupsd.out" "$folder/log/error_log" 2>/dev/null)" >&2
        exit 1
    fi
    sleep 0.2
done

# (lpadmin warns that printer drivers are deprecated: the PPD is one.)
lpadmin -p "$queue" -v qe-pdf:/ -P "$ppd" -E 2>>"$folder/log/lpadmin.log"
cupsenable "$queue"
cupsaccept "$queue"

# A first job proves the queue prints before the tests use it.
printf 'Quillex Engels\n' | lp -d "$queue" -t warmup >/dev/null
tries=0
while [ -z "$(find "$pdf" -name 'job-*-warmup.pdf' -print -quit)" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 120 ]; then
        echo "cups-setup.sh: the queue $queue does not print: $(cat "$folder/log/error_log" 2>/dev/null)" >&2
        exit 1
    fi
    sleep 0.25
done
rm -f "$pdf"/job-*-warmup.pdf

echo "CUPS_SERVER=$CUPS_SERVER"
echo "QE_CUPS_QUEUE=$queue"
echo "QE_CUPS_PDF_DIR=$pdf"
