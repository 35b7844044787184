// Printing: the printing state of a run in one place. It owns the print
// options window, which keeps the choices of the last printout (name,
// lessons, levels); the font dialog, which keeps the print font and its
// colour; and the printer of the run, which keeps the print dialog's choices
// and the font its last job left on the canvas. The main window holds one.
//
// The printer comes from the print module (printing/printer.h), loaded on
// the first printout: the start of the program loads no print support.
#pragma once

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace qe {

class LessonFiles;
class PrintFontDialog;
class Printer;
class TPrintSettings;

// Where the program looks for the print module, in this order: its library
// folder as installed (<prefix>/lib/.../quillex-engels, seen from the
// program in <prefix>/libexec/quillex-engels), and beside the program, as in
// the build folder. Both are absolute, from the program's own file
// (/proc/self/exe); nothing comes from the environment.
QStringList PrintModuleFiles();

class Printing {
public:
    // window: the main window, over which the font and print dialogs open.
    // moduleFiles: the print module's places, the first that exists is loaded.
    explicit Printing(QWidget& window, QStringList moduleFiles = PrintModuleFiles());
    ~Printing();
    Printing(const Printing&) = delete;
    Printing& operator=(const Printing&) = delete;

    // Called with the print options window that the run builds, once, when
    // it is built (the main window names its controls for screen readers).
    void WhenSettingsBuilt(std::function<void(TPrintSettings&)> built);
    // Uses `settings` (not owned) instead of a window of the run's own; with
    // null there are no print options, and printing does nothing.
    void UseSettings(TPrintSettings* settings);

    // The print options window, built on first use.
    TPrintSettings* Settings();
    // The font dialog that holds the print font, built on first use: it
    // lists every font of the system, which would slow the start.
    PrintFontDialog* FontDialog();

    // The print command: the print options, the print dialog, then the word
    // lists of `files` printed; cancelling either window prints nothing.
    // Throws qe::Failure, with the Dutch text for the pupil, when the print
    // module cannot be loaded; also when the printer fails.
    void Print(LessonFiles& files);

private:
    Printer& ThePrinter();

    QWidget& window_;
    const QStringList moduleFiles_;
    std::function<void(TPrintSettings&)> settingsBuilt_;
    bool settingsGiven_ = false;
    TPrintSettings* givenSettings_ = nullptr;
    std::unique_ptr<TPrintSettings> ownSettings_;
    QPointer<PrintFontDialog> fontDialog_;  // a child of the main window
    std::unique_ptr<Printer> printer_;      // from the module, on the first printout
};

}  // namespace qe
