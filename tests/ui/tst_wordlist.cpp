// The word list window (F2) over a small lesson: correcting, deleting with
// undo, moving, adding, pasting, refusing, starting the lesson again and the
// search in all lessons, each checked in the level files and in what the
// main window asks.
#include "drill/drilltexts.h"
#include "platform/failureguard.h"
#include "tests/support/testsupport.h"
#include "ui/engels/engels.h"
#include "ui/windowtexts.h"
#include "ui/wordlist/wordlistwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>

#include <functional>
#include <memory>

using qe::test::ReadBytes;
using qe::test::WriteBytes;

namespace {

// Each failure text passed to the failure observer lands here; init clears it before every test,
// so a test that ends by checking it is empty proves that no failure was reported while it ran.
QStringList shownFailures;
void RecordFailure(const QString& text)
{
    shownFailures << text;
}

// A lesson folder, the main window on it and the word list open over it.
struct Rig {
    // Each file's bytes are written before the main window is made over the folder, so the lessons
    // are already in place when the window opens it.
    explicit Rig(std::initializer_list<std::pair<const char*, std::string>> files)
    {
        for (const auto& [name, bytes] : files)
            WriteBytes(dir.filePath(QLatin1String(name)), bytes);
        main = std::make_unique<qe::TQuillexEn>(dir.path());
        main->show();
        // Built over the main window, the word list goes when the main window does.
        list = new qe::WordListWindow(*main);
        list->show();
        list->activateWindow();
        // A failing QVERIFY here returns only from the constructor: the test is marked failed but
        // its body still runs on.
        QVERIFY(QTest::qWaitForWindowActive(list));
        // With the table focused, keys such as F2, Del and Ctrl+3 reach the table's actions, as a
        // user's keys would.
        list->table->setFocus();
    }
    std::string File(const char* name) const { return ReadBytes(dir.filePath(QLatin1String(name))); }
    // The word the drill currently asks in the main window, used to check that an edit or delete
    // reaches the drill.
    QString Word() const { return main->osWoord->text(); }
    // The table's rows as shown: "english/dutch level".
    QStringList Rows() const
    {
        // Reads the proxy behind the table, not the source model, so the rows come in the filtered
        // and sorted order the user sees, e.g. "house/huis 1" for English, Dutch and level
        // columns.
        QStringList rows;
        const auto* shown = list->shown();
        for (int row = 0; row < shown->rowCount(); ++row)
            rows << shown->index(row, 0).data().toString() + "/" + shown->index(row, 1).data().toString() + " " +
                        shown->index(row, 2).data().toString();
        return rows;
    }
    void Select(int row) const
    {
        // Clearing first keeps an earlier selection from joining this one; the current index is
        // what F2 and the level keys act on, and selectRow marks the whole row.
        list->table->clearSelection();
        list->table->setCurrentIndex(list->shown()->index(row, 0));
        list->table->selectRow(row);
    }
    QStringList Refused(int column) const
    {
        // Column 0 holds the refused line as shown, column 1 its reason; every cell is taken to
        // have an item.
        QStringList texts;
        for (int row = 0; row < list->refused->rowCount(); ++row)
            texts << list->refused->item(row, column)->text();
        return texts;
    }

    // Members are destroyed in reverse order, so the main window and the list with it close before
    // the temporary folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<qe::TQuillexEn> main;
    qe::WordListWindow* list = nullptr;  // a child of the main window
};

// Acts on the question that the window is about to ask, once it is there.
void WhenAsked(bool* answered, std::function<void(QMessageBox*)> act)
{
    // A modal question runs its own event loop and the call that opens it does not return until it
    // closes, so a timer polling every 20 ms inside that loop finds it and answers it.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answered, act] {
        if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Stopping before act keeps a later tick from acting twice while act runs; the timer
            // has no parent and deletes itself once the question is found.
            poll->stop();
            poll->deleteLater();
            act(question);
            *answered = true;
        }
    });
    poll->start(20);
}

// Three pairs of one level with the misspelt "hapy" first, which the drill asks first; lines end
// in CR LF as the level files store them.
const std::string Typo = "hapy/blij\r\nhouse/huis\r\ndog/hond\r\n";

}  // namespace

class TestWordList : public QObject {
    Q_OBJECT

private slots:
    void init();
    void editInPlaceCorrectsTheWordAsked();
    void deleteWithUndoAndRedo();
    void moveToAnotherLevel();
    void addTypedPair();
    void pasteShapes_data();
    void pasteShapes();
    void refusals_data();
    void refusals();
    void startTheLessonAgain();
    void filterAndOrder();
    void searchAllLessonsOpensTheLessonFound();
    void everyCommandHasAKeyAndADutchName();
};

// Runs before every test function, so each one starts with an empty record and the observer in
// place.
void TestWordList::init()
{
    shownFailures.clear();
    qe::SetFailureObserver(RecordFailure);
}

void TestWordList::editInPlaceCorrectsTheWordAsked()
{
    Rig rig({{"1-1.enn", Typo}});
    QCOMPARE(rig.Word(), QStringLiteral("hapy"));
    QCOMPARE(rig.list->windowTitle(), QStringLiteral("Woordenlijst - les 1"));
    rig.Select(0);
    // F2 opens an editor on the current cell, column 0 after Select, so the English side is
    // edited.
    QTest::keyClick(rig.list->table, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("hapy"));
    // Selecting all makes the typed text replace the old word instead of joining it.
    editor->selectAll();
    QTest::keyClicks(editor, "happy");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(rig.File("1-1.enn"), std::string("happy/blij\r\nhouse/huis\r\ndog/hond\r\n"));
    QCOMPARE(rig.Word(), QStringLiteral("happy"));  // the drill asks the corrected pair
    QCOMPARE(rig.Rows().first(), QStringLiteral("happy/blij 1"));

    // Ctrl+Z is sent to the window, not the table, so the undo key works wherever the focus is.
    QTest::keyClick(rig.list, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(rig.File("1-1.enn"), Typo);
    QCOMPARE(rig.Word(), QStringLiteral("hapy"));
    QCOMPARE(rig.list->status->text(), QStringLiteral("Ongedaan gemaakt: paar bewerkt."));
    rig.list->undoStack()->redo();
    QCOMPARE(rig.File("1-1.enn"), std::string("happy/blij\r\nhouse/huis\r\ndog/hond\r\n"));
    QVERIFY(shownFailures.isEmpty());
}

void TestWordList::deleteWithUndoAndRedo()
{
    Rig rig({{"1-1.enn", Typo}, {"1-2.enn", "tree/boom\r\n"}});
    rig.Select(0);
    // Delete acts on the selected first row, the pair the drill had on display.
    QTest::keyClick(rig.list->table, Qt::Key_Delete);
    QCOMPARE(rig.File("1-1.enn"), std::string("house/huis\r\ndog/hond\r\n"));
    // The word on display was the deleted pair: the drill asks another one.
    QCOMPARE(rig.Word(), QStringLiteral("house"));
    QCOMPARE(rig.Rows(), QStringList({"house/huis 1", "dog/hond 1", "tree/boom 2"}));

    // Two at once, from two levels.
    rig.list->table->selectRow(1);
    rig.list->table->selectionModel()->select(rig.list->shown()->index(2, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    rig.list->DeleteSelected();
    QCOMPARE(rig.File("1-1.enn"), std::string("house/huis\r\n"));
    QCOMPARE(rig.File("1-2.enn"), std::string());

    // Each delete is one undo step: the first undo brings back both pairs of the second delete,
    // the second the first pair.
    rig.list->undoStack()->undo();
    QCOMPARE(rig.File("1-1.enn"), std::string("house/huis\r\ndog/hond\r\n"));
    QCOMPARE(rig.File("1-2.enn"), std::string("tree/boom\r\n"));
    rig.list->undoStack()->undo();
    QCOMPARE(rig.File("1-1.enn"), Typo);  // back in its place
    rig.list->undoStack()->redo();
    QCOMPARE(rig.File("1-1.enn"), std::string("house/huis\r\ndog/hond\r\n"));

    // Undo lasts while the window is open.
    rig.list->close();
    QVERIFY(!rig.list->undoStack()->canUndo());
    QVERIFY(shownFailures.isEmpty());
}

void TestWordList::moveToAnotherLevel()
{
    Rig rig({{"1-1.enn", Typo}, {"1-3.enn", "tree/boom\r\n"}});
    // Row 1 is house; Ctrl+3 appends it to the end of level 3's file.
    rig.Select(1);
    QTest::keyClick(rig.list->table, Qt::Key_3, Qt::ControlModifier);
    QCOMPARE(rig.File("1-1.enn"), std::string("hapy/blij\r\ndog/hond\r\n"));
    QCOMPARE(rig.File("1-3.enn"), std::string("tree/boom\r\nhouse/huis\r\n"));
    QCOMPARE(rig.list->status->text(), QStringLiteral("Bewaard: 1 paar naar level 3."));

    // Back to level 1 by editing its level cell, as the spin box does.
    const auto row = static_cast<int>(rig.Rows().indexOf("tree/boom 3"));
    QVERIFY(row >= 0);
    // A level cell set to 1 moves tree from level 3 to the end of level 1, the same path the spin
    // box's commit takes.
    rig.list->shown()->setData(rig.list->shown()->index(row, 2), 1);
    QTRY_COMPARE(rig.File("1-3.enn"), std::string("house/huis\r\n"));
    QCOMPARE(rig.File("1-1.enn"), std::string("hapy/blij\r\ndog/hond\r\ntree/boom\r\n"));
    // From the keyboard: F2 on the level cell, a number, Enter.
    const auto house = static_cast<int>(rig.Rows().indexOf("house/huis 3"));
    QVERIFY(house >= 0);
    rig.list->table->setCurrentIndex(rig.list->shown()->index(house, 2));
    QTest::keyClick(rig.list->table, Qt::Key_F2);
    auto* spin = qobject_cast<QSpinBox*>(QApplication::focusWidget());
    QVERIFY(spin);
    // The spin box allows levels up to 5, the number of levels in a lesson.
    QCOMPARE(spin->maximum(), 5);
    spin->selectAll();
    QTest::keyClicks(spin, "2");
    QTest::keyClick(spin, Qt::Key_Return);
    QTRY_COMPARE(rig.File("1-2.enn"), std::string("house/huis\r\n"));
    QCOMPARE(rig.File("1-3.enn"), std::string());

    // Three moves were made, each one undo step, so three undos put every pair back, house again
    // between hapy and dog.
    for (int step = 0; step < 3; ++step)
        rig.list->undoStack()->undo();
    QCOMPARE(rig.File("1-1.enn"), Typo);
    QCOMPARE(rig.File("1-2.enn"), std::string());
    QCOMPARE(rig.File("1-3.enn"), std::string("tree/boom\r\n"));
}

void TestWordList::addTypedPair()
{
    Rig rig({{"1-1.enn", "one/een\r\n"}});
    // Alt+E is the mnemonic of the English field.
    QTest::keyClick(rig.list, Qt::Key_E, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), rig.list->newEnglish);
    // insert puts the text in as a whole, since é and € cannot be typed as plain key clicks.
    rig.list->newEnglish->insert(QStringLiteral("café"));  // as an input method types it
    QTest::keyClick(rig.list, Qt::Key_N, Qt::AltModifier);
    rig.list->newDutch->insert(QStringLiteral("€ 5;eethuis"));
    QTest::keyClick(rig.list->newDutch, Qt::Key_Return);
    // Each character is stored as one byte in the file, so é and € are single bytes; the semicolon
    // in the Dutch side is kept as it stands.
    QCOMPARE(rig.File("1-1.enn"), std::string("one/een\r\ncaf\xe9/\x80 5;eethuis\r\n"));
    QVERIFY(rig.list->newEnglish->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), rig.list->newEnglish);
    QCOMPARE(rig.Rows().last(), QStringLiteral("café/€ 5;eethuis 1"));
}

void TestWordList::pasteShapes_data()
{
    QTest::addColumn<QString>("pasted");
    // The whole of 1-1.enn after the paste, starting from the 9 bytes "one/een\r\n".
    QTest::addColumn<QByteArray>("level1");  // 1-1.enn afterwards
    QTest::addColumn<QStringList>("refusedLines");
    QTest::addColumn<QStringList>("reasons");
    QTest::addColumn<QString>("status");
    const QByteArray start = "one/een\r\n";
    QTest::newRow("english/dutch") << "sun/zon\nmoon/maan;de maan\n" << start + "sun/zon\r\nmoon/maan;de maan\r\n"
                                   << QStringList() << QStringList() << "2 paren toegevoegd aan level 1";
    // Tabs split English from Dutch; trailing empty cells and the blank line are dropped, so two
    // pairs are added.
    QTest::newRow("english<TAB>dutch, from a spreadsheet")
        << "sun\tzon\r\nmoon\tmaan\t\t\r\n\r\n" << start + "sun/zon\r\nmoon/maan\r\n" << QStringList()
        << QStringList() << "2 paren toegevoegd aan level 1";
    QTest::newRow("english;dutch is refused")
        << "sun;zon" << start << QStringList{"sun;zon"} << QStringList{qe::NoticePasteSemicolon}
        << "0 paren toegevoegd aan level 1, 1 regel niet: zie de reden eronder";
    // Five lines: two good pairs are added and each of the other three is refused with its own
    // reason, in the order pasted.
    QTest::newRow("the good lines of a mixed paste")
        << "sun/zon\nsun;zon\nplain\na\tb\tc\nsky/lucht" << start + "sun/zon\r\nsky/lucht\r\n"
        << QStringList{"sun;zon", "plain", "a\tb\tc"}
        << QStringList{qe::NoticePasteSemicolon, qe::NoticePasteNoSeparator, qe::NoticePasteTooManyColumns}
        << "2 paren toegevoegd aan level 1, 3 regels niet: zie de reden eronder";
    // Refused lines are shown as "english / dutch", so a tab line reads "and/or / of"; only Ł and
    // ź of Łódź are named as unstorable.
    QTest::newRow("the pair rules hold for pasted lines")
        << "Łódź/stad\nand/or\tof\n/niets\nwind\tmolen" << start + "wind/molen\r\n"
        << QStringList{"Łódź / stad", "and/or / of", " / niets"}
        << QStringList{QString::fromStdString(qe::NoticeCharactersCannotBeStored("Łź")), qe::NoticeSlashInEnglish,
                       qe::NoticeTypeAWordToAdd}
        << "1 paar toegevoegd aan level 1, 3 regels niet: zie de reden eronder";
}

void TestWordList::pasteShapes()
{
    QFETCH(QString, pasted);
    QFETCH(QByteArray, level1);
    QFETCH(QStringList, refusedLines);
    QFETCH(QStringList, reasons);
    QFETCH(QString, status);
    Rig rig({{"1-1.enn", "one/een\r\n"}});
    rig.list->PasteText(pasted);
    QCOMPARE(rig.list->status->text(), status);
    QCOMPARE(rig.File("1-1.enn"), level1.toStdString());
    QCOMPARE(rig.Refused(0), refusedLines);
    QCOMPARE(rig.Refused(1), reasons);
    QCOMPARE(rig.list->refused->isVisible(), !reasons.isEmpty());
    // More than the 9 starting bytes means pairs were added, and one undo must take the whole
    // paste back.
    if (level1.size() > 9) {  // one paste is one step to undo
        rig.list->undoStack()->undo();
        QCOMPARE(rig.File("1-1.enn"), std::string("one/een\r\n"));
    }
    QVERIFY(shownFailures.isEmpty());
}

// Each refusal in the add fields (both sides typed) and in the table (one
// cell of "one/een" edited, the other side kept).
void TestWordList::refusals_data()
{
    // -1 means both sides are typed into the add fields; 0 or 1 is the cell of "one/een" edited,
    // keeping the other side.
    QTest::addColumn<int>("column");  // the cell edited, or -1: the add fields
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("dutch");
    QTest::addColumn<QString>("reason");
    // Character 7 is a control character inside "house".
    const QString control = QString("ho") + QChar(7) + "use";
    const struct {
        const char* name;
        int column;
        QString english, dutch, reason;
    } rows[] = {
        {"add: blank English", -1, " ", "huis", qe::NoticeTypeAWordToAdd},
        {"add: blank Dutch", -1, "house", "", qe::NoticeTypeATranslation},
        {"add: a / in the English side", -1, "either/or", "of", qe::NoticeSlashInEnglish},
        {"add: a character no lesson file holds", -1, "house", "huis \u2713",
         QString::fromStdString(qe::NoticeCharactersCannotBeStored("\u2713"))},
        {"add: a control character", -1, control, "huis", qe::NoticeControlCharacterInWord},
        {"edit: blank English", 0, " ", "een", qe::NoticeTypeAWordToAdd},
        {"edit: blank Dutch", 1, "one", "", qe::NoticeTypeATranslation},
        {"edit: a / in the English side", 0, "one/two", "een", qe::NoticeSlashInEnglish},
        {"edit: a character no lesson file holds", 1, "one", "\u0113\u00e9n",
         QString::fromStdString(qe::NoticeCharactersCannotBeStored("\u0113"))},
        {"edit: a control character", 0, control, "een", qe::NoticeControlCharacterInWord},
    };
    for (const auto& row : rows)
        QTest::newRow(row.name) << row.column << row.english << row.dutch << row.reason;
}

void TestWordList::refusals()
{
    QFETCH(int, column);
    QFETCH(QString, english);
    QFETCH(QString, dutch);
    QFETCH(QString, reason);
    Rig rig({{"1-1.enn", "one/een\r\n"}});
    // A table edit is refused after setData returns, hence waiting for a refused row; the add
    // button refuses at once.
    if (column >= 0) {
        auto* shown = rig.list->shown();
        shown->setData(shown->index(0, column), column == 0 ? english : dutch);
        QTRY_VERIFY(rig.list->refused->rowCount() > 0);
    } else {
        rig.list->newEnglish->setText(english);
        rig.list->newDutch->setText(dutch);
        QTest::mouseClick(rig.list->addButton, Qt::LeftButton);
    }
    // The refusal is shown as both sides joined by " / ", with the reason also in the status line.
    QCOMPARE(rig.Refused(0).first(), english + " / " + dutch);
    QCOMPARE(rig.Refused(1).first(), reason);
    QCOMPARE(rig.list->status->text(), QStringLiteral("Niet bewaard: ") + reason);
    // A refusal leaves the file as it was and pushes no undo step.
    QCOMPARE(rig.File("1-1.enn"), std::string("one/een\r\n"));
    QVERIFY(rig.list->refused->isVisible());
    QVERIFY(!rig.list->undoStack()->canUndo());
}

void TestWordList::startTheLessonAgain()
{
    // Four pairs over levels 1, 2 and 5 of lesson 1.
    Rig rig({{"1-1.enn", "a/1\r\n"}, {"1-2.enn", "b/2\r\nc/3\r\n"}, {"1-5.enn", "d/4\r\n"}});
    // The question comes first; Esc there changes nothing.
    bool answered = false;
    QString asked;
    // The answer is set up before the key that asks, since that key click only returns once the
    // question has closed.
    WhenAsked(&answered, [&asked](QMessageBox* question) {
        asked = question->text();
        // Esc cancels, so level 2's file must be left as it was.
        QTest::keyClick(question, Qt::Key_Escape);
    });
    QTest::keyClick(rig.list, Qt::Key_B, Qt::AltModifier);
    QTRY_VERIFY(answered);
    QVERIFY2(asked.startsWith(QStringLiteral("Alle 4 paren van les 1 gaan terug naar level 1.")), qPrintable(asked));
    QCOMPARE(rig.File("1-2.enn"), std::string("b/2\r\nc/3\r\n"));

    answered = false;
    // The list is made active again after the question so that Alt+B reaches it.
    rig.list->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(rig.list));
    WhenAsked(&answered, [](QMessageBox* question) {
        // The button with the accept role confirms; Esc took the other way.
        for (QAbstractButton* button : question->buttons())
            if (question->buttonRole(button) == QMessageBox::AcceptRole)
                button->click();
    });
    QTest::keyClick(rig.list, Qt::Key_B, Qt::AltModifier);
    QTRY_VERIFY(answered);
    // Every pair ends up in level 1 and the files of levels 2 to 5 are left empty.
    QTRY_COMPARE(rig.File("1-1.enn"), std::string("a/1\r\nc/3\r\nb/2\r\nd/4\r\n"));
    for (const char* name : {"1-2.enn", "1-3.enn", "1-4.enn", "1-5.enn"})
        QCOMPARE(rig.File(name), std::string());
    // After the restart the table has a current row, so the keyboard can go on from row 0.
    QCOMPARE(rig.list->table->currentIndex().row(), 0);  // the keyboard has a place to start
    // The whole restart is one undo step, bringing back levels 2 and 5 and level 1's single pair.
    rig.list->undoStack()->undo();
    QCOMPARE(rig.File("1-2.enn"), std::string("b/2\r\nc/3\r\n"));
    QCOMPARE(rig.File("1-5.enn"), std::string("d/4\r\n"));
    QCOMPARE(rig.File("1-1.enn"), std::string("a/1\r\n"));
}

void TestWordList::filterAndOrder()
{
    Rig rig({{"1-1.enn", "zebra/zebra\r\nhouse/huis\r\n"}, {"1-2.enn", "apple/appel\r\nhut/hut\r\n"}});
    // Alt+Z moves the focus to the filter field.
    QTest::keyClick(rig.list, Qt::Key_Z, Qt::AltModifier);
    // "HU" matches house/huis and hut/hut regardless of case, over both levels; the status counts
    // 2 of the 4 pairs.
    QTest::keyClicks(rig.list->filter, "HU");
    QCOMPARE(rig.Rows(), QStringList({"house/huis 1", "hut/hut 2"}));
    QCOMPARE(rig.list->status->text(), QStringLiteral("2 van de 4 paren in les 1"));
    rig.list->filter->clear();
    // Order index 1 sorts by the English side A-Z.
    rig.list->order->setCurrentIndex(1);  // English A-Z
    QCOMPARE(rig.Rows(), QStringList({"apple/appel 2", "house/huis 1", "hut/hut 2", "zebra/zebra 1"}));
    // An edit keeps the order: the corrected pair moves to its place.
    const auto row = static_cast<int>(rig.Rows().indexOf("zebra/zebra 1"));
    // Renaming zebra to gnu moves the row to its sorted place once the edit is in.
    rig.list->shown()->setData(rig.list->shown()->index(row, 0), "gnu");
    QTRY_COMPARE(rig.Rows(), QStringList({"apple/appel 2", "gnu/zebra 1", "house/huis 1", "hut/hut 2"}));
    // Order index 0 follows the lesson: level 1's pairs in file order, then level 2's.
    rig.list->order->setCurrentIndex(0);  // as in the lesson
    QCOMPARE(rig.Rows(), QStringList({"gnu/zebra 1", "house/huis 1", "apple/appel 2", "hut/hut 2"}));
}

void TestWordList::searchAllLessonsOpensTheLessonFound()
{
    // "boom" is in tree/boom of lesson 2 and in "boom box" of lesson 40, so the search of all
    // lessons finds 2 pairs.
    Rig rig({{"1-1.enn", "one/een\r\n"}, {"2-1.enn", "a/b\r\n"}, {"2-3.enn", "tree/boom\r\n"},
             {"40-2.enn", "boom box/draagbare radio\r\n"}});
    QTest::keyClick(rig.list, Qt::Key_A, Qt::AltModifier);
    // The mnemonic clicks the check box after a short delay, so the check waits for it.
    QTRY_VERIFY(rig.list->allLessons->isChecked());  // a mnemonic clicks after a moment
    QTest::keyClicks(rig.list->filter, "boom");
    QCOMPARE(rig.list->found->model()->rowCount(), 2);
    QCOMPARE(rig.list->status->text(),
             QStringLiteral("2 paren gevonden in alle lessen; Enter opent de les van het paar"));
    rig.list->found->setFocus();
    rig.list->found->setCurrentIndex(rig.list->found->model()->index(0, 0));
    // Enter on the first pair found, tree/boom, opens lesson 2, the second entry of the main
    // window's lesson list.
    QTest::keyClick(rig.list->found, Qt::Key_Return);
    QCOMPARE(rig.main->icLes->currentIndex(), 1);
    QCOMPARE(rig.list->windowTitle(), QStringLiteral("Woordenlijst - les 2"));
    // Opening a found lesson ends the search of all lessons and puts the table's current row on
    // the pair found.
    QVERIFY(!rig.list->allLessons->isChecked());
    QCOMPARE(rig.list->model()->EntryAt(rig.list->shown()->mapToSource(rig.list->table->currentIndex()).row()),
             std::string("tree/boom"));
    QCOMPARE(rig.File("1-2.enn"), std::string());  // lesson 1 was saved on leaving it
    QVERIFY(shownFailures.isEmpty());
}

void TestWordList::everyCommandHasAKeyAndADutchName()
{
    Rig rig({{"1-1.enn", "one/een\r\n"}});
    QStringList keys;
    // The table's actions in order, each as its text and shortcut.
    for (QAction* action : rig.list->table->actions())
        keys << action->text() + " " + action->shortcut().toString();
    QCOMPARE(keys, QStringList({"Bewerken F2", "Verwijderen Del", "Regels plakken Ctrl+V", "Naar level 1 Ctrl+1",
                                "Naar level 2 Ctrl+2", "Naar level 3 Ctrl+3", "Naar level 4 Ctrl+4",
                                "Naar level 5 Ctrl+5", "Ongedaan maken Ctrl+Z", "Opnieuw doen Ctrl+Shift+Z"}));
    // Every button carries an & mnemonic so it can be reached by Alt and a key.
    for (QPushButton* button : rig.list->findChildren<QPushButton*>())
        QVERIFY2(button->text().contains(QLatin1Char('&')), qPrintable(button->text()));
    // Each main control needs an accessible name and description for screen readers.
    for (QWidget* control : std::initializer_list<QWidget*>{rig.list->table, rig.list->found, rig.list->filter,
                                                            rig.list->refused, rig.list->order})
        QVERIFY2(!control->accessibleName().isEmpty() && !control->accessibleDescription().isEmpty(),
                 control->metaObject()->className());
    QCOMPARE(rig.list->table->accessibleName(), QStringLiteral("Woorden van les 1"));
}

QE_TEST_MAIN(TestWordList)
#include "tst_wordlist.moc"
