#include "app/companions.h"

#include "platform/speech.h"
#include "ui/engels/commands.h"
#include "ui/engels/engels.h"
#include "ui/engels/speechcommands.h"
#include "ui/help/helpwindow.h"
#include "ui/progress/progresswindow.h"
#include "ui/wordlist/wordlistwindow.h"
#include "ui/windowtexts.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QComboBox>
#include <QPointer>

#include <cstdio>
#include <cstring>
#include <ctime>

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

// The practice history: every run that ends becomes a record, whether the
// progress window was ever opened or not.
void KeepPracticeHistory(TQuillexEn& mainWindow, const QPointer<ProgressWindow>& window,
                         const std::string& historyFile, const std::string& folder)
{
    QObject::connect(&mainWindow, &TQuillexEn::RunEnded, &mainWindow,
                     [&window, historyFile, folder](const RunTally& run, const LessonCounts& counts) {
                         const HistoryRecord record =
                             RecordOfRun(run, counts, folder, LocalTimeText(std::time(nullptr)));
                         // The lessons are saved; a history that cannot be
                         // written only loses this record.
                         if (const int error = AppendHistory(historyFile, record))
                             std::fprintf(stderr, "Quillex Engels: %s: %s\n", historyFile.c_str(),
                                          std::strerror(error));
                         if (window)
                             window->AddRun(record);
                     });
}

}  // namespace

void AddCompanionCommands(TQuillexEn& mainWindow)
{
    QAction* help = AddWindowCommand(mainWindow, qe::CommandHelp, QKeySequence(Qt::Key_F1));
    QObject::connect(help, &QAction::triggered, &mainWindow, [&mainWindow] {
        static QPointer<HelpWindow> window;
        ShowCompanion(window, [&mainWindow] { return new HelpWindow(QLocale(), &mainWindow); });
    });
    QAction* wordList = AddWindowCommand(mainWindow, qe::CommandWordList.toString(), QKeySequence(Qt::Key_F2));
    QObject::connect(wordList, &QAction::triggered, &mainWindow, [&mainWindow] {
        static QPointer<WordListWindow> window;
        ShowCompanion(window, [&mainWindow] { return new WordListWindow(mainWindow); });
    });

    static QPointer<ProgressWindow> progressWindow;
    const std::string folder =
        QDir(QString::fromStdString(mainWindow.lessonFiles().folder())).canonicalPath().toStdString();
    const std::string historyFile = PracticeHistoryFile();
    KeepPracticeHistory(mainWindow, progressWindow, historyFile, folder);
    QAction* progress = AddWindowCommand(mainWindow, qe::CommandProgress.toString(), QKeySequence(Qt::Key_F3));
    QObject::connect(progress, &QAction::triggered, &mainWindow, [&mainWindow, historyFile, folder] {
        ShowCompanion(progressWindow, [&] {
            auto* window = new ProgressWindow(mainWindow.lessonFiles(), historyFile, folder, &mainWindow);
            QObject::connect(&mainWindow, &TQuillexEn::LessonProgress, window, &ProgressWindow::ShowLessonInMemory);
            // A lesson chosen there is picked in the lesson box, as by hand,
            // and the pupil can answer at once.
            QObject::connect(window, &ProgressWindow::LessonChosen, &mainWindow, [&mainWindow](Lesson lesson) {
                mainWindow.OpenLesson(lesson);
                mainWindow.BringToFront();
                mainWindow.oeVertaling->setFocus(Qt::OtherFocusReason);
            });
            mainWindow.TellProgress();
            return window;
        });
    });

    // Last: the English word spoken (F4) and the choice to speak it by itself.
    new SpeechCommands(mainWindow, *new TextToSpeech(&mainWindow));
}

}  // namespace qe
