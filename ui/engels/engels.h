// TQuillexEn: the main window, the program's only working surface. Its
// handlers keep the program's names and delegate the drill to qe::Drill.
// Split by job: engels.cpp (the window and its companions), engelsform.cpp
// (the fixed controls), engelshandlers.cpp (the handlers), engelsview.*
// (what the drill shows), sessionend.* (the lesson when the program must end).
#pragma once

#include "drill/drill.h"
#include "store/lessonfiles.h"
#include "ui/engels/engelsview.h"
#include "ui/engels/sessionend.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QToolButton;

namespace qe {

class DrillAnnouncer;
class KeyboardConduct;
class MistakeBar;
class PrintFontDialog;
class Printing;
class TGreetings;
class TPrintSettings;

class TQuillexEn : public QDialog {
    Q_OBJECT
public:
    // folder: where the level files live; the program passes the working
    // directory. guard: what the lock of the folder says (see FolderGuard),
    // in force from the first read.
    explicit TQuillexEn(const QString& folder = QStringLiteral("."), QWidget* parent = nullptr,
                        qe::FolderGuard guard = {});
    ~TQuillexEn() override;

    // The other two windows, created after this one.
    void SetCompanions(TPrintSettings* printSettings, TGreetings* greetings);
    // The credits window, built by its function on first use: it is not
    // needed before the pupil asks, and building it costs the start. The
    // print options window is the run's printing's own (ui/print/printing.h),
    // built on the first printout.
    void SetCompanions(std::function<TGreetings*()> greetings);

    // The font dialog holding the print font, built on first use (Printing).
    qe::PrintFontDialog* fontDialog();

    // --- Windows that show or change the lessons (word list F2, progress F3) ---
    // The drill and the store behind it: such windows change the lesson only
    // through the drill, whose save is the store's one commit, and read
    // through the same store, so their reads and the drill's saves never cross.
    qe::Drill& drill() { return drill_; }
    qe::LessonFiles& lessonFiles() { return files_; }
    // Opens `lesson` in the drill, as choosing it in the lesson box does:
    // the lesson in use is saved first.
    void OpenLesson(qe::Lesson lesson);
    // --- end of the block for those windows ---
    // Whether the word on display was asked in English (direction 0 when it was shown).
    bool AskedInEnglish() const { return drill_.state().AskedDirection == 0; }

    // The pressed level button (0 to 4); pressing one raises no click.
    int GetLevel() const;
    void SetLevel(int index);

    // Controls, named as on screen (objectName = member name).
    QGroupBox* Groepo;
    QLabel* olVVertaling;
    QLabel* olWoord;
    QLabel* olVertaling;
    QLabel* osVVertaling;
    QLabel* osWoord;
    QLineEdit* oeVertaling;
    QPushButton* obOK;

    QGroupBox* Groeps;
    QLabel* slBeurten;
    QLabel* slFouten;
    QLabel* slPercent;
    QLabel* slGemTijd;
    QLabel* ssBeurten;
    QLabel* ssFouten;
    MistakeBar* spPercent;
    QLabel* ssGemTijd;
    QPushButton* sbLeeg;

    QGroupBox* Groepi;
    QLabel* ilLes;
    QComboBox* icLes;
    QLabel* ilLevel;
    QPushButton* ibLevelMin;
    std::array<QToolButton*, 5> isLevel;  // isLevel1 .. isLevel5
    QPushButton* ibLevelPlus;
    QCheckBox* icAutoLevel;
    QCheckBox* icDoorElkaar;

    QGroupBox* Groept;
    QLabel* tlEngels;
    QLabel* tlNederlands;
    QLineEdit* teEngels;
    QLineEdit* teNederlands;
    QPushButton* tbToevoegen;

    QGroupBox* rRichting;
    std::array<QRadioButton*, 2> rRichtingItems;
    QLabel* lCopyright1;
    QLabel* lCopyright2;
    QPushButton* bPrint;
    QPushButton* bSluiten;
    QStatusBar* Statusbar;
    std::array<QLabel*, 2> StatusPanels;
    // Tells a screen reader each turn of the drill (and the speech of the English side).
    qe::DrillAnnouncer* announcer = nullptr;

public slots:
    void obOKClick();
    void sbLeegClick();
    void icLesClick();
    void ibLevelMinClick();
    void ibLevelPlusClick();
    void tbToevoegenClick();
    void bPrintClick();
    void bSluitenClick();
    void FormClick();
    // The desktop session is about to end: saves the lesson in use, asking
    // nothing. When that save fails, the lesson is rescued and the program
    // ends (see EndSession).
    void SaveForSessionEnd();
    // The program must end now (SIGTERM, SIGHUP, the session ends): saves the
    // lesson in use without asking; when that fails, writes its five lists to
    // a rescue folder; then the program ends, the window is not kept open.
    void EndSession();
    // The application quits: a window still open ends as in EndSession.
    void SaveBeforeQuit();
    // A later copy started on this folder: this window comes to the front.
    void BringToFront();
    // Progress beyond the fixed window: emits LessonProgress now (a progress
    // window opening asks for the lesson in memory this way).
    void TellProgress();
    // This copy may no longer write in the lesson folder (another computer
    // took it over): nothing more is saved, the lists in memory go to a
    // rescue folder, which is returned (empty when that failed too), and
    // every close is accepted from now on.
    QString StopSaving(const QString& reason);

signals:
    // Progress beyond the fixed window (the Voortgang window, the practice
    // history). After every handler that may change the lists (an answer,
    // another lesson or level, a new pair): the lesson in memory, its counts
    // and the drill's run so far. Lesson files are not read for it.
    void LessonProgress(qe::Lesson lesson, const qe::LessonCounts& counts, const qe::RunTally& run);
    // A run of the drill ended: another lesson was loaded, or the window
    // closed with its lesson saved (see Drill::run()).
    void RunEnded(const qe::RunTally& run, const qe::LessonCounts& counts);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void showEvent(QShowEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class EngelsView;  // presses a level button without telling the drill

    // The form (engelsform.cpp): every control in its fixed place, group by group.
    void BuildControls();
    void BuildPractice();
    void BuildStatistics();
    void BuildSettings();
    void BuildLevelButtons();
    void BuildAdding();
    void BuildDirection();
    void BuildFooter();
    void BuildStatusBar();
    // Captions sized to their text, default button, tab order, arrow-key groups.
    void FinishForm();

    // The handlers (engelshandlers.cpp).
    void ConnectHandlers();
    void FormCreate();
    void teEngelsEnter();
    void teEngelsExit();
    // Hands the drill its settings, as one value, as the controls show them now.
    void PushSettings();

    qe::LessonFiles files_;
    EngelsView view_;
    qe::Drill drill_;
    SessionEnd sessionEnd_;
    QButtonGroup* levelGroup_;
    KeyboardConduct* keyboard_;
    std::function<TGreetings*()> greetings_;
    // The printing state of the run: the print options, the print font and
    // the printer; made on first use.
    Printing& printing();
    std::unique_ptr<Printing> printing_;
    bool firstShow_ = true;
    bool ended_ = false;                       // EndSession ran: every close is accepted
};

}  // namespace qe
