#!/usr/bin/env python3
"""Every Dutch text the program shows lives in its layer's text home.

Scans the program's C++ sources (not the tests) for string literals that hold
a Dutch word and fails for each one outside the text homes below, so that a
text is found, reviewed and changed in one place. Comments are skipped; so
are the few literals listed in ALLOWED, which are names on disk or patterns
rather than texts.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
FOLDERS = ["app", "ui", "platform", "store", "drill", "printing"]
TEXT_HOMES = {
    "ui/windowtexts.h",
    "drill/drilltexts.h",
    "store/storetexts.h",
    "store/storetexts.cpp",
    "platform/programtexts.h",
    "app/locktexts.h",
    "printing/printtexts.h",
}
# Literals that are names on disk or patterns, not texts: (file, literal).
ALLOWED = {
    ("platform/rescue.cpp", r"^\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}(-\\d+)?-les\\d+$"),
    # The names of button images (resources/glyphs).
    ("ui/engels/engelsform.cpp", "leeg"),
    ("ui/engels/engelsform.cpp", "sluiten"),
    ("ui/print/print.cpp", "sluiten"),
    # Drawn into the logo image by the tool that makes it, not shown as text.
    ("ui/print/make_logo.cpp", "Engelse woordjes oefenen"),
}
# Words that are Dutch and not English, as whole words in any case.
DUTCH = re.compile(
    r"\b(het|een|niet|geen|je|jij|jouw|naar|voor|kan|kon|kunnen|wordt|worden|zijn|deze|dit|dat|"
    r"wie|waar|wanneer|bestand|bestanden|woord|woorden|les|lessen|lessenmap|bewaard|bewaren|"
    r"fout|fouten|goed|programma|opnieuw|klik|toets|oefen|oefenen|uitspreken|veiliggesteld|"
    r"eigen|leeg|overnemen|tekens|geldige|onbekende|gebruiker|computer\s+\w+en|sluit|sluiten|"
    r"map|mappen|bij|ook|nog|alle|hier|daar|uit|omdat|maar|overzicht)\b",
    re.IGNORECASE,
)


def literals(text):
    """(line, literal) for every "..." literal outside comments and chars."""
    i, line, n = 0, 1, len(text)
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
        elif c == "'":
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
        elif c == '"':
            j, start = i + 1, line
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            yield start, text[i + 1 : j]
            i = j + 1
        else:
            i += 1


def main():
    problems = []
    for folder in FOLDERS:
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h"):
                continue
            name = path.relative_to(ROOT).as_posix()
            if name in TEXT_HOMES:
                continue
            for line, literal in literals(path.read_text(encoding="utf-8")):
                if (name, literal) in ALLOWED or not DUTCH.search(literal):
                    continue
                problems.append(f"{name}:{line}: a Dutch text outside the text homes: \"{literal}\"")
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} Dutch text(s) belong in one of: {', '.join(sorted(TEXT_HOMES))}")
        return 1
    print("every Dutch text is in a text home")
    return 0


if __name__ == "__main__":
    sys.exit(main())
