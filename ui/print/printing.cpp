/*
 * Keeps the printing pieces of a run, each built on its first use: the options window, the font
 * dialog and the printer from the print module. The options window reaches the font dialog through
 * a callback to FontDialog, so building the options does not build the font dialog. Print goes
 * through the options, the printer's Choose step, then WriteWordLists on the printer's canvas,
 * stopping at any cancel.
 */
#include "ui/print/printing.h"

#include "printing/printer.h"
#include "printing/printout.h"
#include "store/failure.h"
#include "ui/print/print.h"
#include "ui/print/printfontdialog.h"
#include "ui/windowtexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qe {

QStringList PrintModuleFiles()
{
    // The program's own file; no fallback to argv[0] or PATH.
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (program.isEmpty())
        return {};
    const QDir folder = QFileInfo(program).absoluteDir();
    return {QDir::cleanPath(folder.filePath(QStringLiteral(QE_PRINT_MODULE_FROM_PROGRAM "/")
                                            + QLatin1String(PrinterModuleFileName))),
            folder.filePath(QLatin1String(PrinterModuleFileName))};
}

Printing::Printing(QWidget& window, QStringList moduleFiles)
    : window_(window), moduleFiles_(std::move(moduleFiles))
{
}

Printing::~Printing() = default;

void Printing::WhenSettingsBuilt(std::function<void(TPrintSettings&)> built)
{
    settingsBuilt_ = std::move(built);
}

void Printing::UseSettings(TPrintSettings* settings)
{
    // A separate flag lets null mean no print options, apart from an options window not yet built.
    settingsGiven_ = true;
    givenSettings_ = settings;
}

TPrintSettings* Printing::Settings()
{
    if (settingsGiven_)
        return givenSettings_;
    if (!ownSettings_) {
        ownSettings_ = std::make_unique<TPrintSettings>(
            std::function<PrintFontDialog*()>([this] { return FontDialog(); }));
        if (settingsBuilt_)
            settingsBuilt_(*ownSettings_);
    }
    return ownSettings_.get();
}

PrintFontDialog* Printing::FontDialog()
{
    if (!fontDialog_) {
        fontDialog_ = new PrintFontDialog(&window_);
        fontDialog_->setObjectName(QStringLiteral("fdFontDialog"));
    }
    return fontDialog_;
}

Printer& Printing::ThePrinter()
{
    if (!printer_) {
        QString error;
        printer_ = OpenPrinterModule(moduleFiles_, error);
        // printer_ stays null after a failure, so the next printout tries to load the module
        // again.
        if (!printer_)
            throw Failure(QString(PrintModuleMissing).arg(error).toStdString());
    }
    return *printer_;
}

void Printing::Print(LessonFiles& files)
{
    TPrintSettings* settings = Settings();
    if (settings == nullptr)
        return;
    // Before the options, so that a pupil who cannot print is told at once.
    Printer& printer = ThePrinter();
    if (settings->exec() != QDialog::Accepted)
        return;
    const PrintChoices choices = settings->Choices();
    if (!printer.Choose(&window_))
        return;
    printer.Print([&choices, &files](PrintCanvas& canvas) { WriteWordLists(canvas, choices, files); });
}

}  // namespace qe
