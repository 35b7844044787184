// TQuillexEn itself: the window's frame and its companions. The form is
// built in engelsform.cpp, the handlers are in engelshandlers.cpp, what the
// drill shows goes through EngelsView (engelsview.h), and what becomes of
// the lesson when the program must end through SessionEnd (sessionend.h).
#include "ui/engels/engels.h"

#include "platform/failureguard.h"
#include "platform/programtexts.h"
#include "printing/printout.h"
#include "ui/engels/accessibility.h"
#include "ui/greetz/greetz.h"
#include "ui/look/windowlook.h"
#include "ui/print/print.h"
#include "ui/print/printfontdialog.h"

#include <QPrintDialog>
#include <QPrinter>

#include <utility>

namespace qe {

TQuillexEn::TQuillexEn(const QString& folder, QWidget* parent, qe::FolderGuard guard)
    : QDialog(parent), files_(folder.toStdString()), view_(*this), drill_(view_, files_),
      sessionEnd_(drill_, files_, *this)
{
    files_.SetFolderGuard(std::move(guard));
    setObjectName(QStringLiteral("QuillexEn"));
    setWindowTitle(qe::MainWindowCaption);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(568, 393);
    setFont(qe::WindowFont());
    setSizeGripEnabled(false);
    // Progress: the practice history hears of every run that ends.
    drill_.SetRunEnded([this](const RunTally& run, const LessonCounts& counts) { emit RunEnded(run, counts); });
    BuildControls();
    ConnectHandlers();
    qe::MakeAccessible(*this);
    announcer = new qe::DrillAnnouncer(*this);
    FormCreate();
}

TQuillexEn::~TQuillexEn() = default;

void TQuillexEn::SetCompanions(TPrintSettings* printSettings, TGreetings* greetings)
{
    if (printSettings)
        qe::MakeAccessible(*printSettings);
    if (greetings)
        qe::MakeAccessible(*greetings);
    printSettings_ = [printSettings] { return printSettings; };
    greetings_ = [greetings] { return greetings; };
}

void TQuillexEn::SetCompanions(std::function<TPrintSettings*()> printSettings,
                               std::function<TGreetings*()> greetings)
{
    // Each window gets its names for a screen reader once, when first built.
    printSettings_ = [build = std::move(printSettings), named = false]() mutable {
        TPrintSettings* window = build ? build() : nullptr;
        if (window && !std::exchange(named, true))
            qe::MakeAccessible(*window);
        return window;
    };
    greetings_ = [build = std::move(greetings), named = false]() mutable {
        TGreetings* window = build ? build() : nullptr;
        if (window && !std::exchange(named, true))
            qe::MakeAccessible(*window);
        return window;
    };
}

qe::PrintFontDialog* TQuillexEn::fontDialog()
{
    if (!fdFontDialog) {
        fdFontDialog = new qe::PrintFontDialog(this);
        fdFontDialog->setObjectName(QStringLiteral("fdFontDialog"));
    }
    return fdFontDialog;
}

void TQuillexEn::bPrintClick()
{
    qe::Guarded(this, [this] {
        drill_.SaveLesson();
        TPrintSettings* settings = printSettings_ ? printSettings_() : nullptr;
        if (!settings || settings->exec() != QDialog::Accepted)
            return;
        const qe::PrintChoices choices = settings->Choices();
        if (!printer_)
            printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setDocName(qe::ProgramName);
        QPrintDialog pdPrintDialog(printer_.get(), this);
        pdPrintDialog.setObjectName(QStringLiteral("pdPrintDialog"));
        pdPrintDialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        if (pdPrintDialog.exec() != QDialog::Accepted)
            return;
        qe::PrintWordLists(*printer_, choices, files_);
    });
}

}  // namespace qe
