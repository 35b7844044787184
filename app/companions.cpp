#include "app/companions.h"

#include "platform/speech.h"
#include "ui/engels/commands.h"
#include "ui/engels/engels.h"
#include "ui/engels/speechcommands.h"
#include "ui/help/helpwindow.h"
#include "ui/windowtexts.h"

#include <QAction>
#include <QPointer>

namespace qe {

namespace {

// Shows a companion window, building it the first time; it lives as long as
// the main window, its parent.
template <typename Window, typename Build>
void ShowCompanion(QPointer<Window>& window, Build build)
{
    if (!window)
        window = build();
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

void AddCompanionCommands(TQuillexEn& mainWindow)
{
    QAction* help = AddWindowCommand(mainWindow, qe::CommandHelp, QKeySequence(Qt::Key_F1));
    QObject::connect(help, &QAction::triggered, &mainWindow, [&mainWindow] {
        static QPointer<HelpWindow> window;
        ShowCompanion(window, [&mainWindow] { return new HelpWindow(QLocale(), &mainWindow); });
    });

    // Last: the English word spoken (F4) and the choice to speak it by itself.
    new SpeechCommands(mainWindow, *new TextToSpeech(&mainWindow));
}

}  // namespace qe
