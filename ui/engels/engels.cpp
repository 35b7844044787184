// TQuillexEn itself: the window's frame and its companions. The form is
// built in engelsform.cpp, the handlers are in engelshandlers.cpp, what the
// drill shows goes through EngelsView (engelsview.h), and what becomes of
// the lesson when the program must end through SessionEnd (sessionend.h).
#include "ui/engels/engels.h"

#include "platform/failureguard.h"
#include "platform/programtexts.h"
#include "ui/engels/accessibility.h"
#include "ui/greetz/greetz.h"
#include "ui/look/windowlook.h"
#include "ui/print/print.h"
#include "ui/print/printing.h"

#include <utility>

namespace qe {

TQuillexEn::TQuillexEn(const QString& folder, QWidget* parent, qe::FolderGuard guard)
    : QDialog(parent), files_(folder.toStdString()), view_(*this), drill_(view_, files_),
      sessionEnd_(drill_, files_, *this)
{
    files_.SetFolderGuard(std::move(guard));
    // The lesson FormCreate starts with is read meanwhile, on the other core.
    files_.ReadAhead(qe::Lesson::FromIndex(0).Number());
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
    printing().UseSettings(printSettings);
    greetings_ = [greetings] { return greetings; };
}

void TQuillexEn::SetCompanions(std::function<TGreetings*()> greetings)
{
    // The window gets its names for a screen reader once, when first built.
    greetings_ = [build = std::move(greetings), named = false]() mutable {
        TGreetings* window = build ? build() : nullptr;
        if (window && !std::exchange(named, true))
            qe::MakeAccessible(*window);
        return window;
    };
}

qe::PrintFontDialog* TQuillexEn::fontDialog()
{
    return printing().FontDialog();
}

qe::Printing& TQuillexEn::printing()
{
    if (!printing_) {
        printing_ = std::make_unique<qe::Printing>(*this);
        // The print options window gets its names for a screen reader when built.
        printing_->WhenSettingsBuilt([](TPrintSettings& window) { qe::MakeAccessible(window); });
    }
    return *printing_;
}

void TQuillexEn::bPrintClick()
{
    qe::Guarded(this, [this] {
        drill_.SaveLesson();
        printing().Print(files_);
    });
}

}  // namespace qe
