// Quillex Engels: start-up and shutdown.
#include "platform/application.h"
#include "platform/commandline.h"
#include "platform/keyboardreturn.h"
#include "platform/termination.h"
#include "platform/translations.h"
#include "resources/images.h"
#include "ui/engels/engels.h"
#include "ui/greetz/greetz.h"
#include "ui/print/print.h"

#include <functional>

#include <memory>

int main(int argc, char** argv)
{
    // --help and --version answer before any window or file.
    if (const auto exitCode = qe::AnswerCommandLine(argc, argv))
        return *exitCode;

    qe::Application app(argc, argv);
    qe::SetApplicationIdentity();
    qe::LoadQtTranslations(app);
    QApplication::setWindowIcon(qe::ProgramIcon());

    // The windows in their order: the main window (which loads lesson 1 and
    // shows its first word), then the print options and the credits, hidden.
    auto QuillexEn = std::make_unique<TQuillexEn>();
    TQuillexEn* mainWindow = QuillexEn.get();
    auto PrintSettings = std::make_unique<TPrintSettings>(
        std::function<qe::PrintFontDialog*()>([mainWindow] { return mainWindow->fontDialog(); }));
    auto Greetings = std::make_unique<TGreetings>();
    QuillexEn->SetCompanions(PrintSettings.get(), Greetings.get());

    // The lesson in use is saved when the desktop session ends or the
    // program is told to stop.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, QuillexEn.get(),
                     &TQuillexEn::SaveForSessionEnd);
    qe::CloseOnTermination(QuillexEn.get());
    qe::ReturnKeyboardOnClose(QuillexEn.get());

    QuillexEn->show();
    return QApplication::exec();
}
