// The printer of a run, behind a plain interface: everything that needs Qt's
// print support (the printer, the print dialog, the print job) lives in the
// print module, quillex-engels-print.so, loaded the first time the pupil
// prints. Linked into the program, Qt's print support library would be
// loaded and bound at every start for a button pressed now and then.
//
// This header includes nothing of print support; the program reaches the
// module only through OpenPrinterModule.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace qe {

class PrintCanvas;

class Printer {
public:
    virtual ~Printer() = default;

    // The print dialog over `parent`: printer, copies or an output file. The
    // choices stay for the next printout of the run. False when cancelled.
    virtual bool Choose(QWidget* parent) = 0;
    // One print job on the chosen printer: `write` draws it on the page
    // canvas, which starts in the font the previous job left on it (the
    // default font the first time). The job is ended on every way out, also
    // when `write` throws. Throws qe::Failure when the printer cannot be
    // opened.
    virtual void Print(const std::function<void(PrintCanvas&)>& write) = 0;
};

// The module's one entry point, looked up by this name: it makes the
// printer of a run. The number changes whenever Printer changes, so a module
// of another build is refused instead of called.
#define QE_PRINTER_MODULE_ENTRY QuillexEngelsPrinter1
inline constexpr char PrinterModuleEntry[] = QT_STRINGIFY(QE_PRINTER_MODULE_ENTRY);
using MakePrinterFunction = Printer* (*)();

// The module's file name, as the build and the package install it.
inline constexpr char PrinterModuleFileName[] = "quillex-engels-print.so";

// Loads the module from the first of `files` (absolute paths) that exists
// and makes a printer from it. Nothing is searched: a name without a folder
// is refused, so no library path of the environment can bring in other
// code. On failure returns null and sets `error` to the loader's reason
// (English, from the system).
std::unique_ptr<Printer> OpenPrinterModule(const QStringList& files, QString& error);

}  // namespace qe
