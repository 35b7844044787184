// A print job on a QPrinter: the part of the printout that needs Qt's print
// support. It is built into the print module (printing/printmodule.cpp),
// which the program loads on the first printout; the tests and the
// benchmark link it directly.
#pragma once

#include "printing/printout.h"

#include <QFont>

#include <functional>
#include <optional>

class QPrinter;

namespace qe {

class LessonFiles;
class PrintCanvas;

// Prints on `printer`, set up already by the print dialog (printer, copies,
// or an output file): sets the job title, starts the job, lets `write` draw
// it and always ends the job (the pages written so far are sent, also after
// a failure, so that the next job can start). canvasFont: the font the
// canvas starts in, none for the default font; afterwards the font the job
// left. Throws qe::Failure when the printer cannot be opened.
void PrintJob(QPrinter& printer, std::optional<QFont>& canvasFont,
              const std::function<void(PrintCanvas&)>& write);

// The word lists of `choices` as one job on `printer`, on a canvas in the
// default font (a printer of its own, with no printout before).
inline void PrintWordLists(QPrinter& printer, const PrintChoices& choices, LessonFiles& files)
{
    std::optional<QFont> canvasFont;
    PrintJob(printer, canvasFont, [&](PrintCanvas& canvas) { WriteWordLists(canvas, choices, files); });
}

}  // namespace qe
