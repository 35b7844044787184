// Quillex Engels: start-up and shutdown.
#include "app/companions.h"
#include "app/locktexts.h"
#include "app/startup.h"
#include "platform/failureguard.h"
#include "platform/application.h"
#include "platform/commandline.h"
#include "platform/folderlock.h"
#include "platform/fontsetup.h"
#include "platform/keyboardreturn.h"
#include "platform/termination.h"
#include "platform/translations.h"
#include "resources/images.h"
#include "ui/busy/storeworkwindow.h"
#include "ui/engels/engels.h"
#include "ui/greetz/greetz.h"

#include <QScopeGuard>

#include <functional>
#include <memory>

int main(int argc, char** argv)
{
    // --help and --version answer before any window or file.
    if (const auto exitCode = qe::AnswerCommandLine(argc, argv))
        return *exitCode;
    if (const auto exitCode = qe::RefuseWithoutDisplay(argc, argv))
        return *exitCode;

    // Fontconfig sets itself up meanwhile, on the other core.
    std::jthread fontSetup = qe::StartFontSetup();
    qe::Application app(argc, argv);
    // The glyphs and the icon are read meanwhile, on the other core.
    qe::DecodeImagesAhead();
    // What runs beside the start ends before the application object does,
    // also where the program ends at once (a second copy that hands over to
    // the first): Qt's image readers and fonts are gone after it.
    const auto startDone = qScopeGuard([&fontSetup] {
        qe::WaitForImagesAhead();
        if (fontSetup.joinable())
            fontSetup.join();
    });
    qe::SetApplicationIdentity();
    qe::LoadQtTranslations(app);
    // Reading or saving that takes longer than a moment shows a small window.
    qe::StoreWorkWindow storeWork;

    // One program per lesson folder, locked before the first level file is
    // read and released after the last save (when `lock` goes, at the end).
    // With the lock taken, the folder gets the lessons handed out that it
    // lacks.
    qe::TQuillexEn* front = nullptr;
    qe::FolderLock lock(QStringLiteral("."), qe::LockTimesFromEnvironment());
    if (!qe::TakeLessonFolder(lock))
        return 0;
    qe::SeedLessonFolder();
    // The lock's messages above set the icon when they show.
    qe::UseProgramIcon();
    lock.ListenForLaterCopies([&front] {
        if (front)
            front->BringToFront();
    });

    // Another computer may take the folder over (this one froze, or lost the
    // network drive for minutes): before every save the lock must still be
    // this copy's; once it is not, nothing more is written there, the words
    // go to a rescue folder and the program ends.
    const qe::FolderGuard guard{[&lock](bool save) {
                                    // A save looks afresh; the reads around it share that look.
                                    using std::chrono::milliseconds;
                                    if (!lock.StillOurs(save ? milliseconds(0) : milliseconds(1000)))
                                        throw qe::SilentFailure(qe::locktexts::LostReason);
                                },
                                lock.lockedInFolder()};
    // The windows in their order: the main window (which loads lesson 1 and
    // shows its first word), then the credits, built when the pupil first
    // asks for them. The print options are the main window's printing's,
    // built on the first printout.
    auto QuillexEn = std::make_unique<qe::TQuillexEn>(QStringLiteral("."), nullptr, guard);
    qe::TQuillexEn* mainWindow = QuillexEn.get();
    std::unique_ptr<qe::TGreetings> Greetings;
    QuillexEn->SetCompanions([&Greetings] {
        if (!Greetings)
            Greetings = std::make_unique<qe::TGreetings>();
        return Greetings.get();
    });
    qe::AddCompanionCommands(*mainWindow);

    const auto endAfterLockLost = [mainWindow, &lock] {
        const QString rescue = mainWindow->StopSaving(QString::fromUtf8(qe::locktexts::LostReason));
        qe::TellLockLost(mainWindow, lock.Successor(), rescue, lock.canonicalFolder());
        mainWindow->close();
        QCoreApplication::exit(rescue.isEmpty() ? 1 : 0);
    };
    // The heartbeat goes on while the store works; the end waits for that work.
    lock.StartHeartbeat([&storeWork, endAfterLockLost] { storeWork.RunAfterWork(endAfterLockLost); });

    // Ending the session or being told to stop never waits for the user: the
    // lesson in use is saved, or rescued when that fails, and the program ends.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, mainWindow, &qe::TQuillexEn::SaveForSessionEnd);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, mainWindow, &qe::TQuillexEn::SaveBeforeQuit);
    qe::EndOnTermination(mainWindow, [mainWindow] { mainWindow->EndSession(); });
    qe::ReturnKeyboardOnClose(mainWindow);

    QuillexEn->show();
    front = mainWindow;
    storeWork.RunAfterWork([mainWindow] { qe::TellAboutRescuedLessons(mainWindow); });
    const int status = QApplication::exec();
    front = nullptr;
    return status;
}
