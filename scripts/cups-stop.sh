#!/bin/sh
# Undoes scripts/cups-setup.sh: removes the PDF queue, stops the cupsd that it
# started and puts the cups-pdf configuration back. Run as root.
set -u

QUEUE=${QE_CUPS_QUEUE:-QuillexPDF}
CONF=/etc/cups/cups-pdf.conf

if lpstat -p "$QUEUE" >/dev/null 2>&1; then
    lpadmin -x "$QUEUE"
fi
if [ -f "$CONF.quillex-orig" ]; then
    mv "$CONF.quillex-orig" "$CONF"
fi
pidfile=/run/cups/cupsd.pid
if [ -s "$pidfile" ]; then
    kill "$(cat "$pidfile")" 2>/dev/null || true
fi
exit 0
