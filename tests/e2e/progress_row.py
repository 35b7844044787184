"""Prints what a screen reader hears of one lesson's row in the progress
window of the running program (Voortgang, F3), as soon as the row's name
starts with the given text; fails when it does not within the time.
    progress_row.py SECONDS PREFIX"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

WAIT = float(sys.argv[1])
PREFIX = sys.argv[2]


def rows(node, found):
    node.clear_cache()
    if node.get_role_name() in ("list item", "table cell") and (node.get_name() or "").startswith("Les "):
        found.append(node.get_name())
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            rows(child, found)
    return found


def application():
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None and app.get_name() == "Quillex Engels":
            return app
    return None


deadline = time.monotonic() + WAIT
seen = []
while time.monotonic() < deadline:
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass
    app = application()
    if app is not None:
        seen = rows(app, [])
        for name in seen:
            if name.startswith(PREFIX):
                print(name)
                sys.exit(0)
    time.sleep(0.1)
print(f"FAIL: no row starting with {PREFIX!r}; rows: {seen[:5]}", file=sys.stderr)
sys.exit(1)
