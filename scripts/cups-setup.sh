#!/bin/sh
# Starts the print spooler (cupsd) with a PDF printer queue for the printing
# tests. Run as root. Installs nothing: it needs Debian's cups, cups-bsd,
# printer-driver-cups-pdf and poppler-utils (pdftocairo). Prints the two
# environment settings the CUPS test reads:
#   QE_CUPS_QUEUE    the queue name              (default QuillexPDF)
#   QE_CUPS_PDF_DIR  where the queue's PDFs land (default /var/spool/cups-pdf/ANONYMOUS)
# scripts/cups-stop.sh undoes it.
set -eu

QUEUE=${QE_CUPS_QUEUE:-QuillexPDF}
PDF_DIR=${QE_CUPS_PDF_DIR:-/var/spool/cups-pdf/ANONYMOUS}
CONF=/etc/cups/cups-pdf.conf

if [ "$(id -u)" != 0 ]; then
    echo "cups-setup.sh: run as root" >&2
    exit 1
fi
for tool in cupsd lpadmin lpstat lpinfo pdftocairo; do
    command -v "$tool" >/dev/null 2>&1 || { echo "cups-setup.sh: $tool is missing (Debian packages cups, cups-bsd, poppler-utils)" >&2; exit 1; }
done
[ -x /usr/lib/cups/backend/cups-pdf ] || { echo "cups-setup.sh: the cups-pdf backend is missing (Debian package printer-driver-cups-pdf)" >&2; exit 1; }

# Every job's PDF goes to one folder that anyone may read, whoever printed it:
# the tests print as an ordinary user.
mkdir -p "$PDF_DIR"
chmod 1777 "$PDF_DIR"
[ -f "$CONF.quillex-orig" ] || cp "$CONF" "$CONF.quillex-orig"
grep -v -E '^[[:space:]]*(Out|AnonDirName|AnonUMask|UserUMask|Label)[[:space:]]' "$CONF.quillex-orig" > "$CONF"
cat >> "$CONF" <<CONFEND
Out $PDF_DIR
AnonDirName $PDF_DIR
AnonUMask 0022
UserUMask 0022
Label 1
CONFEND

# The scheduler, as a daemon.
if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
    mkdir -p /run/cups
    cupsd
fi
tries=0
until lpstat -r 2>/dev/null | grep -q 'is running'; do
    tries=$((tries + 1))
    if [ "$tries" -gt 50 ]; then
        echo "cups-setup.sh: cupsd did not start" >&2
        exit 1
    fi
    sleep 0.2
done

PPD=$(lpinfo -m | awk '/CUPS-PDF_opt\.ppd/ { print $1; exit }')
if [ -z "$PPD" ]; then
    PPD=$(lpinfo -m | awk '/CUPS-PDF/ { print $1; exit }')
fi
[ -n "$PPD" ] || { echo "cups-setup.sh: no CUPS-PDF driver found by lpinfo -m" >&2; exit 1; }
# The job reaches cups-pdf as PostScript. pdftocairo makes that PostScript
# from the program's PDF with the text's character codes intact, so the PDF
# that comes out still holds searchable text; PDF 1.4 keeps them in the output.
lpadmin -p "$QUEUE" -v cups-pdf:/ -E -m "$PPD" \
    -o pdftops-renderer-default=pdftocairo -o PDFVer=1.4
cupsenable "$QUEUE"
cupsaccept "$QUEUE"
lpstat -p "$QUEUE" >/dev/null

# A first job proves the queue prints before the tests use it. The scheduler
# can leave pending a job that arrives while a new queue settles; enabling the
# queue again sets it going.
printf 'Quillex Engels\n' | lp -d "$QUEUE" -t warmup >/dev/null
tries=0
while [ -n "$(lpstat -o "$QUEUE" 2>/dev/null)" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 240 ]; then
        echo "cups-setup.sh: the queue $QUEUE does not print" >&2
        exit 1
    fi
    [ $((tries % 8)) -eq 0 ] && cupsenable "$QUEUE"
    sleep 0.25
done
rm -f "$PDF_DIR"/warmup*

echo "QE_CUPS_QUEUE=$QUEUE"
echo "QE_CUPS_PDF_DIR=$PDF_DIR"
