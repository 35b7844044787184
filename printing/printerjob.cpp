/*
 * Runs one print job. It refuses a printer that is already printing or invalid, starts a QPainter
 * on it and wraps the painter in a PainterCanvas set to the font the previous job left. It then
 * hands the canvas to `write`. A local guard's destructor stores the painter's font back into
 * `canvasFont` and ends the painter, whether `write` returns or throws.
 */
#include "printing/printerjob.h"

#include "platform/programtexts.h"
#include "printing/paintercanvas.h"
#include "store/failure.h"

#include <QPainter>
#include <QPrinter>

namespace qe {

void PrintJob(QPrinter& printer, std::optional<QFont>& canvasFont,
              const std::function<void(PrintCanvas&)>& write)
{
    if (printer.printerState() == QPrinter::Active)
        throw Failure("A print job is still open");
    printer.setDocName(QString(ProgramName));
    if (!printer.isValid())
        throw Failure("The printer \"" + printer.printerName().toStdString() + "\" is not available");

    QPainter painter;
    if (!painter.begin(&printer)) {
        const QString target = printer.outputFileName().isEmpty() ? printer.printerName()
                                                                   : printer.outputFileName();
        throw Failure("Cannot start printing on \"" + target.toStdString() + "\"");
    }

    PainterCanvas canvas(painter);
    if (canvasFont)
        canvas.SetFont(*canvasFont);

    // The job is ended on every way out, also after a failure.
    struct EndJob {
        QPainter& painter;
        std::optional<QFont>& canvasFont;
        ~EndJob()
        {
            // Read before end(), while the painter still holds the font that `write` set last.
            canvasFont = painter.font();
            painter.end();
        }
    } endJob{painter, canvasFont};

    write(canvas);
}

}  // namespace qe
