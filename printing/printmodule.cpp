// The print module, quillex-engels-print.so: the printer of a run and its
// print dialog, the only code of the program that needs Qt's print support.
// The program loads it on the first printout (printing/printer.h).
#include "printing/printer.h"
#include "printing/printerjob.h"

#include "platform/programtexts.h"

#include <QPrintDialog>
#include <QPrinter>

namespace qe {
namespace {

class ModulePrinter final : public Printer {
public:
    bool Choose(QWidget* parent) override
    {
        // Built for the first printout; the print dialog's choices of
        // printer and copies stay for the next one.
        if (!printer_)
            printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setDocName(QString(ProgramName));
        QPrintDialog pdPrintDialog(printer_.get(), parent);
        pdPrintDialog.setObjectName(QStringLiteral("pdPrintDialog"));
        pdPrintDialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        return pdPrintDialog.exec() == QDialog::Accepted;
    }

    void Print(const std::function<void(PrintCanvas&)>& write) override
    {
        if (!printer_)
            printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        PrintJob(*printer_, canvasFont_, write);
    }

private:
    std::unique_ptr<QPrinter> printer_;
    // The font the last job left on the canvas, for the next one.
    std::optional<QFont> canvasFont_;
};

}  // namespace
}  // namespace qe

extern "C" Q_DECL_EXPORT qe::Printer* QE_PRINTER_MODULE_ENTRY()
{
    return new qe::ModulePrinter;
}
