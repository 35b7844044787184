#!/usr/bin/env python3
"""Every arrow between the program's folders points down.

The folders stand in one order, from the top (app/) to the bottom (store/);
a file may include a header of its own folder or of a folder below it,
never one above. resources/ stands beside: anything may use it, it uses
nothing. The core below platform/ (drill/, store/) is plain C++ without Qt.
Within ui/, two windows' folders never include each other both ways.
Reads the program's sources (not tests, benchmarks or fuzzers) as text.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
ORDER = ["app", "ui", "printing", "platform", "drill", "store"]  # top to bottom
BESIDE = {"resources"}
QT_FREE = {"drill", "store"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)

problems = []
ui_edges = set()
for folder in ORDER + sorted(BESIDE):
    for path in sorted((ROOT / folder).rglob("*")):
        if path.suffix not in {".h", ".cpp"}:
            continue
        name = path.relative_to(ROOT).as_posix()
        for kind, header in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if kind == "<":
                if folder in QT_FREE and re.match(r"Q[A-Za-z]", header):
                    problems.append(f"{name}: includes <{header}>, but {folder}/ is free of Qt")
                continue
            target = header.split("/", 1)[0]
            if "/" not in header or target == folder:
                continue
            if target in BESIDE:
                if folder in BESIDE:
                    problems.append(f"{name}: {folder}/ stands beside and uses nothing, but includes {header}")
                continue
            if target not in ORDER:
                continue
            if folder in BESIDE or ORDER.index(target) < ORDER.index(folder):
                problems.append(f"{name}: includes {header}, a folder above {folder}/")
        if folder == "ui":
            own = name.split("/")[1] if name.count("/") > 1 else None
            for kind, header in INCLUDE.findall(path.read_text(encoding="utf-8")):
                parts = header.split("/")
                if kind == '"' and parts[0] == "ui" and len(parts) > 2 and own and parts[1] != own:
                    ui_edges.add((own, parts[1]))

for a, b in sorted(ui_edges):
    if (b, a) in ui_edges and a < b:
        problems.append(f"ui/{a} and ui/{b} include each other")

for problem in problems:
    print(problem)
print(f"{'FAIL' if problems else 'PASS'}: {len(problems)} arrows against the order {' > '.join(ORDER)}")
sys.exit(1 if problems else 0)
