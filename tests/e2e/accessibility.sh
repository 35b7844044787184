#!/usr/bin/env bash
# Accessibility: the real program as a screen reader meets it. On a D-Bus
# session bus of the test's own with the AT-SPI bus of at-spi2-core, the
# accessibility tree (read by atspi_check.py) must name and describe the
# controls in Dutch, tie "Les:" to the lesson box, and announce a verdict each
# time the pupil answers.
#   accessibility.sh PROGRAM
# shellcheck source=atspi.sh
source "$(dirname "$0")/atspi.sh"

put 1-1.enn 'house/huis;woning\r\ndog/hond\r\n'
start_program QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$python" "$here/atspi_check.py" "$QE_WAIT" || fail "the accessibility tree is not as a screen reader needs it"
key Escape
wait_exit
expect_file 1-2.enn 'house/huis;woning\r\ndog/hond\r\n'
