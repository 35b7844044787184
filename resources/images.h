// The program's own images, compiled into the program.
#pragma once

#include <QIcon>
#include <QString>

namespace qe {

// Makes sure the images are registered; Glyph and ProgramIcon call it, so
// only code that opens ":/..." paths directly needs to call it first.
void InitImages();

// Starts reading the glyphs and the program icon in a thread of their own,
// while the program goes on starting; Glyph and ProgramIcon take them from
// there (waiting for the thread if need be). Call it from the GUI thread,
// after the application object is made.
void DecodeImagesAhead();
// Waits until the images read ahead are read: what runs beside the start
// must end before the application object does.
void WaitForImagesAhead();

// A button glyph, ":/glyphs/<name>.png", with its "-disabled" twin for the
// disabled button: "ok", "leeg", "toevoegen", "print" (16 x 16), "sluiten"
// (18 x 18).
QIcon Glyph(const QString& name);

// The program icon of the windows, 64 pixels.
QIcon ProgramIcon();

// Makes the program icon the windows' icon, unless they have one already.
void UseProgramIcon();

}  // namespace qe
