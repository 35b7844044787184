// The program's own images, compiled into the program.
#pragma once

#include <QIcon>
#include <QString>

namespace qe {

// Makes sure the images are registered; Glyph and ProgramIcon call it, so
// only code that opens ":/..." paths directly needs to call it first.
void InitImages();

// A button glyph, ":/glyphs/<name>.png", with its "-disabled" twin for the
// disabled button: "ok", "leeg", "toevoegen", "print" (16 x 16), "sluiten"
// (18 x 18).
QIcon Glyph(const QString& name);

// The program icon of the windows, 64 pixels.
QIcon ProgramIcon();

}  // namespace qe
