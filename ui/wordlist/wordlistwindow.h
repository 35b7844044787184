// Woordenlijst (F2): the pairs of the lesson in use, to correct, delete,
// move to another level, add and paste, with undo while the window is open;
// and a search through all 40 lessons that opens the lesson of a pair found.
// Every change goes through the drill into the store's one commit, merged
// with what other programs changed; the window itself writes no file.
#pragma once

#include "drill/lessonlevel.h"
#include "store/lessonfiles.h"
#include "ui/wordlist/wordlistmodel.h"

#include <QDialog>

#include <array>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStackedWidget;
class QTableView;
class QTableWidget;
class QUndoStack;

namespace qe {

class TQuillexEn;
class FoundModel;
class PairFilter;

class WordListWindow : public QDialog {
    Q_OBJECT
public:
    explicit WordListWindow(TQuillexEn& mainWindow);
    ~WordListWindow() override;

    // Takes the lesson from the drill again, when it changed there (done
    // whenever the window becomes active).
    void Sync();

    // The commands, as their keys and buttons run them.
    void EditCurrent();
    void DeleteSelected();
    void MoveSelectedTo(int level);  // 0 to 4
    void AddTyped();
    void PasteText(const QString& text);
    void PasteClipboard();
    // After the question (unless `ask` is false): every pair to level 1.
    void StartLessonAgain(bool ask = true);
    void OpenFound();
    void SetAllLessons(bool on);

    WordListModel* model() const { return model_; }
    QSortFilterProxyModel* shown() const;
    QUndoStack* undoStack() const { return undo_; }
    // The rows of the table as shown (after filter and order) that are selected.
    QList<int> SelectedRows() const;

    QLineEdit* filter;
    QCheckBox* allLessons;
    QComboBox* order;
    QStackedWidget* pages;
    QTableView* table;
    QTableView* found;
    QLabel* refusedCaption;
    QTableWidget* refused;
    QLineEdit* newEnglish;
    QLineEdit* newDutch;
    QPushButton* addButton;
    QPushButton* pasteButton;
    QPushButton* deleteButton;
    QPushButton* moveButton;
    QPushButton* undoButton;
    QPushButton* restartButton;
    QPushButton* openButton;
    QPushButton* closeButton;
    QLabel* status;

protected:
    bool event(QEvent* event) override;
    void done(int result) override;

private:
    friend class ListCommand;

    void BuildControls();
    QHBoxLayout* BuildFilterRow();
    void BuildTables();
    void BuildRefused();
    void BuildAdding();
    QHBoxLayout* BuildButtons();
    void ConnectControls();
    void BuildActions();
    // Makes `changes` and saves them as one step that can be undone.
    void Change(const QString& what, const PairChanges& changes);
    // Makes `changes` again (redo) or their inverse (undo) and saves them.
    bool Replay(const PairChanges& changes);
    // Saves what the model holds now; false (failure shown) when it could not.
    bool Commit();
    void TakeFromDrill();
    void OnEditRequested(int row, int column, const QVariant& value);
    void Refuse(const QString& pair, const QString& reason);
    void ClearRefused();
    void ShowCount();
    void Announce(const QString& text);
    void SelectRow(int sourceRow);
    void FillFound();

    TQuillexEn& main_;
    QWidget* addGroup_ = nullptr;
    WordListModel* model_;
    PairFilter* shown_;
    FoundModel* foundModel_;
    PairFilter* foundShown_;
    QUndoStack* undo_;
    LessonLists base_;  // the lists as last taken from the drill
    std::optional<Lesson> lesson_;  // the lesson shown, from the first Sync (in the constructor) on
    std::array<QAction*, LevelCount> moveActions_{};
};

}  // namespace qe
