"""The main window of the running program as AT-SPI shows it to a screen
reader: every control of the table below has its Dutch name and a
description, the lesson box is labelled by "Les:", and answering changes the
fields and announces the verdict (a name change event), also when the same
verdict comes twice. The lesson is house/huis;woning and dog/hond: after
both answers level 2 opens by itself and asks house again.
    atspi_check.py SECONDS"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

WAIT = float(sys.argv[1]) if len(sys.argv) > 1 else 30.0

# (role, name) of every control that must be there at the start.
EXPECTED = [
    ("label", "Woord: house"),
    ("label", "Vorige vertaling"),
    ("text", "Vertaling:"),
    ("label", "Beurten: 0"),
    ("label", "Fouten: 0"),
    ("label", "Gemiddelde tijd in seconden: 0"),
    ("progress bar", "Percentage fouten"),
    ("push button", "Level lager"),
    ("check box", "Level 1"),
    ("check box", "Level 2"),
    ("check box", "Level 3"),
    ("check box", "Level 4"),
    ("check box", "Level 5"),
    ("push button", "Level hoger"),
    ("combo box", "1"),
    ("status bar", "Statusbalk"),
    ("label", "Oordeel"),
    ("label", "Melding"),
]
failures = []


def pump(seconds, done):
    """Runs the event loop until done() or the time is up; returns done()."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while not done() and time.monotonic() < deadline:
        while context.iteration(False):
            pass
        time.sleep(0.02)
    return done()


def application():
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None and app.get_name() == "Quillex Engels":
            return app
    return None


def controls(node, found):
    node.clear_cache()
    found.append(node)
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            controls(child, found)
    return found


def find(app, role, name):
    for node in controls(app, []):
        if node.get_role_name() == role and node.get_name() == name:
            return node
    return None


def labels_of(node):
    names = []
    for relation in node.get_relation_set():
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            names += [relation.get_target(i).get_name() for i in range(relation.get_n_targets())]
    return names


found_app = []
if not pump(WAIT, lambda: found_app.append(application()) or found_app[-1] is not None):
    print("FAIL: no application named Quillex Engels on the AT-SPI bus", file=sys.stderr)
    sys.exit(1)
app = found_app[-1]

# The window is read once its first word is there.
pump(WAIT, lambda: find(app, "label", "Woord: house") is not None)
for role, name in EXPECTED:
    node = find(app, role, name)
    if node is None:
        failures.append(f"no {role} named {name!r}")
    elif not node.get_description():
        failures.append(f"the {role} {name!r} has no description")
lesson_box = find(app, "combo box", "1")
if lesson_box is not None and "Les:" not in labels_of(lesson_box):
    failures.append(f"the lesson box is labelled by {labels_of(lesson_box)}, not by 'Les:'")

announced = []


def on_name_changed(event):
    if event.source is not None and event.source.get_role_name() == "label":
        announced.append(event.source.get_name())


listener = Atspi.EventListener.new(on_name_changed)
listener.register("object:property-change:accessible-name")


def answer(text):
    field = find(app, "text", "Vertaling:")
    ok = find(app, "push button", "OK")
    if field is None or ok is None:
        failures.append("no answer field or OK button to answer with")
        return
    field.set_text_contents(text)
    ok.do_action(0)


verdict = "Oordeel: Woord GOED!"
for round_number, (typed, next_word) in enumerate([("huis", "Woord: dog"), ("hond", "Woord: house")], 1):
    answer(typed)
    if not pump(WAIT, lambda: announced.count(verdict) >= round_number):
        failures.append(f"answer {round_number}: no announcement {verdict!r}; heard {announced}")
    if find(app, "label", next_word) is None:
        failures.append(f"answer {round_number}: no label {next_word!r} after answering")
for role, name in [("label", "Beurten: 2"), ("label", "Fouten: 0"), ("label", "Vorige vertaling: hond")]:
    if not pump(WAIT / 3, lambda: find(app, role, name) is not None):
        failures.append(f"after two answers no {role} named {name!r}")
listener.deregister("object:property-change:accessible-name")

for failure in failures:
    print("FAIL:", failure, file=sys.stderr)
print(f"announced: {announced}")
sys.exit(1 if failures else 0)
