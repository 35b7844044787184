/*
 * Shows the loaded lesson's pairs in an editable table behind a filtering, sorting proxy, with a
 * second page that lists the pairs of every lesson for searching. Every change (typed edit, add,
 * paste, delete, move or restart) is built as PairChanges and applied to WordListModel. It is then
 * written to the drill by Commit and, when that succeeds, pushed as a ListCommand; when the write
 * fails, the inverse is applied. base_ holds the drill's levels as last seen, and Sync and
 * TakeFromDrill reload the model when the drill's lesson or levels differ from it. Refused input
 * is listed in a small table, and each outcome is announced in the status line.
 */
#include "ui/wordlist/wordlistwindow.h"

#include "drill/pairlines.h"
#include "platform/codepage.h"
#include "platform/failureguard.h"
#include "ui/engels/accessibility.h"
#include "ui/engels/engels.h"
#include "ui/windowtexts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace qe {

// Shows the rows whose text columns hold the search text, in any case. Over
// the lesson's own table it reads the sides straight from the model: with
// 100,000 pairs, every QVariant spared counts.
class PairFilter : public QSortFilterProxyModel {
public:
    // textColumns are searched only when no WordListModel is set; sorting ignores case in either
    // mode.
    PairFilter(QList<int> textColumns, QObject* parent)
        : QSortFilterProxyModel(parent), textColumns_(std::move(textColumns))
    {
        setSortCaseSensitivity(Qt::CaseInsensitive);
    }

    // Keeps a typed pointer as well as the source, so filtering and sorting can read the model's
    // cached QStrings by row instead of going through data().
    void SetWords(WordListModel* words)
    {
        words_ = words;
        setSourceModel(words);
    }

    // Spaces around the search text are dropped before the row filter is run again.
    void SetSearch(const QString& text)
    {
        search_ = text.trimmed();
        invalidateRowsFilter();
    }

protected:
    // row is a source row. An empty search accepts every row; otherwise a row stays when either
    // side contains the search anywhere, ignoring case, so "ou" keeps "house".
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        if (search_.isEmpty())
            return true;
        if (words_)
            return words_->English(row).contains(search_, Qt::CaseInsensitive) ||
                   words_->Dutch(row).contains(search_, Qt::CaseInsensitive);
        const QAbstractItemModel* source = sourceModel();
        return std::any_of(textColumns_.begin(), textColumns_.end(), [&](int column) {
            return source->index(row, column, parent).data().toString().contains(search_, Qt::CaseInsensitive);
        });
    }

    // Equal text, and the level column, fall back to the source row. Ties therefore keep lesson
    // order, and sorting by level gives level 1's pairs first, each level in file order.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        if (!words_)
            return QSortFilterProxyModel::lessThan(left, right);
        const int a = left.row();
        const int b = right.row();
        int order = 0;
        switch (left.column()) {
        case WordListModel::EnglishColumn:
            order = words_->English(a).compare(words_->English(b), Qt::CaseInsensitive);
            break;
        case WordListModel::DutchColumn:
            order = words_->Dutch(a).compare(words_->Dutch(b), Qt::CaseInsensitive);
            break;
        default:
            break;  // the level: rows lie in level order already
        }
        return order != 0 ? order < 0 : a < b;
    }

private:
    QList<int> textColumns_;
    QString search_;
    WordListModel* words_ = nullptr;
};

// The pairs of every lesson, for the search in all lessons.
class FoundModel : public QAbstractTableModel {
public:
    // Each result keeps its stored entry beside the decoded sides, so OpenFound can look it up
    // again in the lesson's own model.
    enum Column { LessonColumn, LevelColumn, EnglishColumn, DutchColumn, ColumnCount };
    struct Found {
        Lesson lesson;
        Level level;
        std::string entry;
        QString english;
        QString dutch;
    };

    using QAbstractTableModel::QAbstractTableModel;

    // Replaces the whole list inside one reset.
    void SetFound(std::vector<Found> found)
    {
        beginResetModel();
        found_ = std::move(found);
        endResetModel();
    }
    const Found& at(int row) const { return found_[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(found_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const Found& pair = at(index.row());
        // Alignment is answered before the DisplayRole check, so the lesson and level numbers are
        // centred.
        if (role == Qt::TextAlignmentRole && (index.column() == LessonColumn || index.column() == LevelColumn))
            return int(Qt::AlignCenter);
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case LessonColumn:
            return pair.lesson.Number();
        case LevelColumn:
            return pair.level.Number();
        case EnglishColumn:
            return pair.english;
        case DutchColumn:
            return pair.dutch;
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return QAbstractTableModel::headerData(section, orientation, role);
        switch (section) {
        case LessonColumn:
            return QString(WordListColumnLesson);
        case LevelColumn:
            return QString(WordListColumnLevel);
        case EnglishColumn:
            return QString(WordListColumnEnglish);
        case DutchColumn:
            return QString(WordListColumnDutch);
        }
        return {};
    }

private:
    std::vector<Found> found_;
};

// One step of the list that can be undone while the window is open.
class ListCommand : public QUndoCommand {
public:
    // changes are those Apply reported as made, so undo and redo replay only what took effect.
    ListCommand(WordListWindow& window, const QString& what, PairChanges changes)
        : QUndoCommand(what), window_(window), changes_(std::move(changes))
    {
    }
    // QUndoStack::push calls redo at once, and first_ turns that call into nothing, so the change
    // is not applied twice. Every later redo replays it.
    void redo() override
    {
        if (first_) {  // made and saved before it was pushed
            first_ = false;
            return;
        }
        window_.Replay(changes_);
        window_.Announce(QString(WordListRedone).arg(text()));
    }
    // Replay can fail to save; the whole stack is then cleared, this command included.
    void undo() override
    {
        window_.Replay(Inverse(changes_));
        window_.Announce(QString(WordListUndone).arg(text()));
    }

private:
    WordListWindow& window_;
    PairChanges changes_;
    bool first_ = true;
};

namespace {

// The level column is edited with a spin box from 1 to 5.
class LevelDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The model answers EditRole for the level with an int, for which the default editor is a
    // QSpinBox. Only that editor is limited to 1..LevelCount; any other editor passes through
    // unchanged.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
            spin->setRange(1, LevelCount);
            spin->setAccessibleName(QString(WordListColumnLevel));
        }
        return editor;
    }
};

// Setup shared by both tables. Whole rows are selected, several at once, and Tab does not move
// between cells, so Tab leaves the table.
QTableView* Table(QWidget* parent, const char* name, QAbstractItemModel* model)
{
    auto* view = new QTableView(parent);
    view->setObjectName(QLatin1String(name));
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setAlternatingRowColors(true);
    view->setWordWrap(false);
    view->setTabKeyNavigation(false);
    view->verticalHeader()->hide();
    // Fixed row heights: a view of 100,000 rows measures none of them.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is the font's height plus 6 pixels.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setHighlightSections(false);
    return view;
}

QPushButton* Button(QWidget* parent, const QString& text, const char* name)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // Enter belongs to the table and the fields, never to a default button.
    button->setAutoDefault(false);
    return button;
}

// "1 paar", "7 paren".
QString Pairs(qsizetype count)
{
    // Exactly 1 takes the singular text; every other count, 0 included, uses the plural with the
    // number filled in.
    return count == 1 ? QString(WordListOnePair) : QString(WordListPairs).arg(count);
}

QString Lines(qsizetype count)
{
    return count == 1 ? QString(WordListOneLine) : QString(WordListLines).arg(count);
}

// How a refused pair is listed, for example "house / huis".
QString PairText(const QString& english, const QString& dutch)
{
    return english + QStringLiteral(" / ") + dutch;
}

}  // namespace

// The models and both filters exist before BuildControls hands them to the views. The lesson's
// filter gets the typed model through SetWords; the search filter gets only a plain source.
WordListWindow::WordListWindow(TQuillexEn& mainWindow) : QDialog(&mainWindow), main_(mainWindow)
{
    setObjectName(QStringLiteral("Woordenlijst"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(true);
    model_ = new WordListModel(this);
    shown_ = new PairFilter({WordListModel::EnglishColumn, WordListModel::DutchColumn}, this);
    shown_->SetWords(model_);
    foundModel_ = new FoundModel(this);
    foundShown_ = new PairFilter({FoundModel::EnglishColumn, FoundModel::DutchColumn}, this);
    foundShown_->setSourceModel(foundModel_);
    undo_ = new QUndoStack(this);
    BuildControls();
    BuildActions();
    // Queued, so the change runs after the view's setData call has returned, and not while the
    // editor is still committing into rows the change may remove or reset.
    connect(model_, &WordListModel::editRequested, this, &WordListWindow::OnEditRequested, Qt::QueuedConnection);
    // After many changes at once the table starts afresh: the cursor goes to
    // its first pair, so that the keyboard always has a place to start.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        if (!table->currentIndex().isValid() && shown_->rowCount() > 0)
            table->setCurrentIndex(shown_->index(0, 0));
    });
    // Fills the model from the drill's loaded lesson and sets the title and the count.
    Sync();
    resize(760, 560);
    table->setFocus();
}

WordListWindow::~WordListWindow() = default;

QSortFilterProxyModel* WordListWindow::shown() const
{
    return shown_;
}

// The window from top to bottom, in the order the controls are made: the
// filter row, the tables, the refused lines, the adding group, the buttons
// and the status line; then the layout, the keyboard order and the wiring.
void WordListWindow::BuildControls()
{
    auto* top = BuildFilterRow();
    BuildTables();
    BuildRefused();
    BuildAdding();
    auto* buttons = BuildButtons();
    status = new QLabel(this);
    status->setObjectName(QStringLiteral("status"));
    status->setTextFormat(Qt::PlainText);
    status->setMinimumHeight(status->fontMetrics().height() + 4);
    status->setAccessibleName(QString(WordListAccessibleStatus));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pages, 1);
    layout->addWidget(refusedCaption);
    layout->addWidget(refused);
    layout->addWidget(addGroup_);
    layout->addLayout(buttons);
    layout->addWidget(status);

    // Tab runs from the filter through the check box, the order, both tables and the refused list
    // to the adding fields and button. Qt's focus chain skips the hidden ones.
    setTabOrder(filter, allLessons);
    setTabOrder(allLessons, order);
    setTabOrder(order, table);
    setTabOrder(table, found);
    setTabOrder(found, refused);
    setTabOrder(refused, newEnglish);
    setTabOrder(newEnglish, newDutch);
    setTabOrder(newDutch, addButton);

    // ConnectControls needs every control made above. SetAllLessons(false) then shows the lesson's
    // table with its buttons.
    ConnectControls();
    SetAllLessons(false);
}

QHBoxLayout* WordListWindow::BuildFilterRow()
{
    auto* filterCaption = new QLabel(QString(WordListCaptionFilter), this);
    filter = new QLineEdit(this);
    filter->setObjectName(QStringLiteral("filter"));
    filter->setClearButtonEnabled(true);
    // setClearButtonEnabled has just made the clear button as a QToolButton child, so it can now
    // be given a spoken name.
    for (QToolButton* clear : filter->findChildren<QToolButton*>())
        clear->setAccessibleName(QString(WordListAccessibleClearFilter));
    filter->setPlaceholderText(QString(WordListFilterPlaceholder));
    // The caption without its mnemonic '&' and without its last character becomes the spoken name.
    filter->setAccessibleName(QString(WordListCaptionFilter).remove(QLatin1Char('&')).chopped(1));
    filter->setAccessibleDescription(QString(WordListAccessibleFilterDescription));
    filterCaption->setBuddy(filter);
    allLessons = new QCheckBox(QString(WordListCheckAllLessons), this);
    allLessons->setObjectName(QStringLiteral("allLessons"));
    allLessons->setAccessibleDescription(QString(WordListAccessibleAllLessonsDescription));
    auto* orderCaption = new QLabel(QString(WordListCaptionOrder), this);
    order = new QComboBox(this);
    order->setObjectName(QStringLiteral("order"));
    // The item order matters: ConnectControls maps index 0 to the source order and 1 to 3 to the
    // English, Dutch and level columns.
    order->addItems({QString(WordListOrderAsInLesson), QString(WordListOrderEnglish), QString(WordListOrderDutch),
                     QString(WordListOrderLevel)});
    order->setAccessibleName(QString(WordListCaptionOrder).remove(QLatin1Char('&')).chopped(1));
    order->setAccessibleDescription(QString(WordListAccessibleOrderDescription));
    orderCaption->setBuddy(order);

    auto* top = new QHBoxLayout;
    top->addWidget(filterCaption);
    top->addWidget(filter, 1);
    top->addWidget(allLessons);
    top->addSpacing(12);
    top->addWidget(orderCaption);
    top->addWidget(order);
    return top;
}

void WordListWindow::BuildTables()
{
    table = Table(this, "table", shown_);
    // Only a double click or the platform's edit key opens an editor, so typing in the table does
    // not start one.
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    table->setItemDelegateForColumn(WordListModel::LevelColumn, new LevelDelegate(table));
    table->horizontalHeader()->setSectionResizeMode(WordListModel::EnglishColumn, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(WordListModel::DutchColumn, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(WordListModel::LevelColumn, QHeaderView::Fixed);
    table->horizontalHeader()->resizeSection(WordListModel::LevelColumn, 60);
    table->setAccessibleDescription(QString(WordListAccessibleTableDescription));
    // The search results cannot be edited and hold one selection, the pair that OpenFound opens.
    found = Table(this, "found", foundShown_);
    found->setEditTriggers(QAbstractItemView::NoEditTriggers);
    found->setSelectionMode(QAbstractItemView::SingleSelection);
    found->horizontalHeader()->setSectionResizeMode(FoundModel::LessonColumn, QHeaderView::Fixed);
    found->horizontalHeader()->setSectionResizeMode(FoundModel::LevelColumn, QHeaderView::Fixed);
    found->horizontalHeader()->resizeSection(FoundModel::LessonColumn, 50);
    found->horizontalHeader()->resizeSection(FoundModel::LevelColumn, 60);
    found->horizontalHeader()->setSectionResizeMode(FoundModel::EnglishColumn, QHeaderView::Stretch);
    found->horizontalHeader()->setSectionResizeMode(FoundModel::DutchColumn, QHeaderView::Stretch);
    found->setAccessibleName(QString(WordListAccessibleFound));
    found->setAccessibleDescription(QString(WordListAccessibleFoundDescription));
    // The two tables share one place, and SetAllLessons switches between them.
    pages = new QStackedWidget(this);
    pages->addWidget(table);
    pages->addWidget(found);
}

// Starts empty and hidden. Refuse adds a row and shows the table; ClearRefused empties and hides
// it again. Rows grow with wrapped reasons, but the table is capped at 110 pixels.
void WordListWindow::BuildRefused()
{
    refusedCaption = new QLabel(QString(WordListCaptionRefused), this);
    refused = new QTableWidget(0, 2, this);
    refused->setObjectName(QStringLiteral("refused"));
    refused->setHorizontalHeaderLabels({QString(WordListColumnRefused), QString(WordListColumnReason)});
    refused->verticalHeader()->hide();
    refused->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    refused->horizontalHeader()->resizeSection(0, 180);
    refused->horizontalHeader()->setStretchLastSection(true);
    refused->setEditTriggers(QAbstractItemView::NoEditTriggers);
    refused->setSelectionBehavior(QAbstractItemView::SelectRows);
    refused->setWordWrap(true);
    refused->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    refused->setTabKeyNavigation(false);
    refused->setMaximumHeight(110);
    refused->setAccessibleName(QString(WordListAccessibleRefused));
    refused->setAccessibleDescription(QString(WordListAccessibleRefusedDescription));
    refusedCaption->setBuddy(refused);
    refusedCaption->hide();
    refused->hide();
}

// addGroup_ is kept so SetAllLessons can hide the whole group.
void WordListWindow::BuildAdding()
{
    auto* adding = new QGroupBox(QString(WordListGroupAdd), this);
    addGroup_ = adding;
    auto* englishCaption = new QLabel(QString(WordListCaptionEnglish), adding);
    auto* dutchCaption = new QLabel(QString(WordListCaptionDutch), adding);
    newEnglish = new QLineEdit(adding);
    newEnglish->setObjectName(QStringLiteral("newEnglish"));
    newEnglish->setAccessibleDescription(QString(WordListAccessibleNewEnglishDescription));
    newDutch = new QLineEdit(adding);
    newDutch->setObjectName(QStringLiteral("newDutch"));
    newDutch->setAccessibleDescription(QString(WordListAccessibleNewDutchDescription));
    englishCaption->setBuddy(newEnglish);
    dutchCaption->setBuddy(newDutch);
    addButton = Button(adding, QString(WordListButtonAdd), "addButton");
    auto* addLayout = new QHBoxLayout(adding);
    addLayout->addWidget(englishCaption);
    addLayout->addWidget(newEnglish, 1);
    addLayout->addWidget(dutchCaption);
    addLayout->addWidget(newDutch, 1);
    addLayout->addWidget(addButton);
}

// openButton sits with the lesson's buttons but is shown only on the search page, where those are
// hidden.
QHBoxLayout* WordListWindow::BuildButtons()
{
    pasteButton = Button(this, QString(WordListButtonPaste), "pasteButton");
    deleteButton = Button(this, QString(WordListButtonDelete), "deleteButton");
    moveButton = Button(this, QString(WordListButtonMove), "moveButton");
    undoButton = Button(this, QString(WordListButtonUndo), "undoButton");
    restartButton = Button(this, WordListButtonRestart.toString(), "restartButton");
    restartButton->setAccessibleDescription(QString(WordListAccessibleRestartDescription));
    openButton = Button(this, QString(WordListButtonOpen), "openButton");
    closeButton = Button(this, QString(WordListButtonClose), "closeButton");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {pasteButton, deleteButton, moveButton, undoButton, openButton})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(restartButton);
    buttons->addWidget(closeButton);
    return buttons;
}

void WordListWindow::ConnectControls()
{
    // Both filters get the text, so switching pages keeps the same search.
    connect(filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        shown_->SetSearch(text);
        foundShown_->SetSearch(text);
        ShowCount();
    });
    connect(allLessons, &QCheckBox::toggled, this, &WordListWindow::SetAllLessons);
    // Index 0 sorts by column -1, which QSortFilterProxyModel takes as the source's own order. The
    // header arrow shows only for a real column.
    connect(order, &QComboBox::currentIndexChanged, this, [this](int index) {
        // "As in the lesson" is the source's own order.
        static constexpr std::array<int, 4> columns = {-1, WordListModel::EnglishColumn, WordListModel::DutchColumn,
                                                       WordListModel::LevelColumn};
        shown_->sort(columns[static_cast<std::size_t>(index)], Qt::AscendingOrder);
        table->horizontalHeader()->setSortIndicatorShown(index > 0);
        if (index > 0)
            table->horizontalHeader()->setSortIndicator(columns[static_cast<std::size_t>(index)], Qt::AscendingOrder);
    });
    table->horizontalHeader()->setSectionsClickable(true);
    // Header clicks go through the combo box: column c is entry c + 1, so the Dutch column 1
    // chooses entry 2. Choosing the entry already selected emits nothing, so nothing is sorted
    // again.
    connect(table->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { order->setCurrentIndex(column + 1); });
    found->horizontalHeader()->setSectionsClickable(true);
    // The search page has no order box, so a header click sorts at once, always ascending.
    connect(found->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        foundShown_->sort(column, Qt::AscendingOrder);
        found->horizontalHeader()->setSortIndicatorShown(true);
        found->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
    });
    // Activating a result opens it, as the Open button does.
    connect(found, &QTableView::activated, this, &WordListWindow::OpenFound);
    // Return in either field adds the pair, as the button does.
    connect(newEnglish, &QLineEdit::returnPressed, this, &WordListWindow::AddTyped);
    connect(newDutch, &QLineEdit::returnPressed, this, &WordListWindow::AddTyped);
    connect(addButton, &QPushButton::clicked, this, &WordListWindow::AddTyped);
    connect(pasteButton, &QPushButton::clicked, this, &WordListWindow::PasteClipboard);
    connect(deleteButton, &QPushButton::clicked, this, &WordListWindow::DeleteSelected);
    connect(undoButton, &QPushButton::clicked, undo_, &QUndoStack::undo);
    // The button is enabled only while the stack has something to undo. It starts disabled because
    // the stack starts empty.
    connect(undo_, &QUndoStack::canUndoChanged, undoButton, &QPushButton::setEnabled);
    // The button says what it undoes, also to a screen reader.
    // The button, not the window: the stack tells its last change while the
    // window is already being taken apart.
    connect(undo_, &QUndoStack::undoTextChanged, undoButton, [button = undoButton](const QString& what) {
        button->setToolTip(what);
        button->setAccessibleDescription(what);
    });
    undoButton->setEnabled(false);
    // The lambda calls StartLessonAgain with its default argument. Connecting the slot directly
    // would pass clicked's bool as ask.
    connect(restartButton, &QPushButton::clicked, this, [this] { StartLessonAgain(); });
    connect(openButton, &QPushButton::clicked, this, &WordListWindow::OpenFound);
    // Close goes through reject and therefore through done, which empties the undo stack.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void WordListWindow::BuildActions()
{
    // Actions for the table alone: the shortcut works only while the table has focus, and the
    // action also shows in its context menu.
    const auto tableAction = [this](const QString& text, const QKeySequence& key) {
        auto* action = new QAction(text, table);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setShortcutVisibleInContextMenu(true);
        table->addAction(action);
        return action;
    };
    // Actions for the whole window, also added to the table so they show in its context menu.
    const auto windowAction = [this](QAction* action, const QKeySequence& key) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
        addAction(action);
        table->addAction(action);
        return action;
    };

    connect(tableAction(QString(WordListActionEdit), QKeySequence(Qt::Key_F2)), &QAction::triggered, this,
            &WordListWindow::EditCurrent);
    connect(tableAction(QString(WordListActionDelete), QKeySequence(QKeySequence::Delete)), &QAction::triggered,
            this, &WordListWindow::DeleteSelected);
    connect(tableAction(QString(WordListActionPaste), QKeySequence(QKeySequence::Paste)), &QAction::triggered,
            this, &WordListWindow::PasteClipboard);
    auto* moveMenu = new QMenu(this);
    for (int level = 0; level < LevelCount; ++level) {
        auto* action = new QAction(QString(WordListActionMove).arg(level + 1), this);
        // Ctrl+1 to Ctrl+5 move the selection to level 1 to 5, because Qt::Key_1 to Qt::Key_5 are
        // consecutive codes.
        windowAction(action, QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + level)));
        moveMenu->addAction(action);
        connect(action, &QAction::triggered, this, [this, level] { MoveSelectedTo(level); });
        // Kept so SetAllLessons can disable them on the search page.
        moveActions_[static_cast<std::size_t>(level)] = action;
    }
    moveButton->setMenu(moveMenu);
    // The stack's own actions follow its enabled state and name the step they undo or redo.
    auto* undoAction = undo_->createUndoAction(this, QString(WordListActionUndo));
    windowAction(undoAction, QKeySequence(QKeySequence::Undo));
    auto* redoAction = undo_->createRedoAction(this, QString(WordListActionRedo));
    windowAction(redoAction, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    // setShortcuts replaces the single key set above, adding Ctrl+Y as a second key for redo.
    redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // The context menu lists the table's actions, including the window actions added to it.
    table->setContextMenuPolicy(Qt::ActionsContextMenu);
}

// Keeping up with the drill.

bool WordListWindow::event(QEvent* event)
{
    // Each time the window is shown or comes back to the front, it catches up with what the drill
    // did meanwhile.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
        Sync();
    return QDialog::event(event);
}

void WordListWindow::done(int result)
{
    // Undo lasts while the window is open.
    undo_->clear();
    // The refused lines go too, so a reopened window starts with an empty list.
    ClearRefused();
    QDialog::done(result);
}

void WordListWindow::Sync()
{
    const DrillState& state = main_.drill().state();
    // Another lesson is loaded: the undo steps and refused lines belonged to the old one, so they
    // are dropped before the model is filled.
    if (lesson_ != state.LoadedLesson) {
        lesson_ = state.LoadedLesson;
        undo_->clear();
        ClearRefused();
        base_ = state.Levels;
        model_->SetLists(base_);
        setWindowTitle(QString(WordListTitle).arg(lesson_->Number()));
        table->setAccessibleName(QString(WordListAccessibleTable).arg(lesson_->Number()));
    } else if (state.Levels != base_) {
        // Same lesson with changed levels: reload, keeping the cursor's pair.
        TakeFromDrill();
    }
    ShowCount();
}

void WordListWindow::TakeFromDrill()
{
    base_ = main_.drill().state().Levels;
    // base_ is taken first, so Sync compares against the drill's present levels even when nothing
    // is reloaded. After Commit has saved this window's own change, the drill holds what the model
    // shows and the function returns here.
    if (model_->lists() == base_)
        return;
    // The drill or another program changed the lesson: show it as it is,
    // keeping the pair the cursor is on where it still exists.
    const QModelIndex current = shown_->mapToSource(table->currentIndex());
    std::string entry;
    int level = 0;
    if (current.isValid()) {
        entry = model_->EntryAt(current.row());
        level = model_->PlaceOf(current.row()).level;
    }
    model_->SetLists(base_);
    // FindRow's default hint 0 picks the pair's first copy in its old level. A pair now in another
    // level, or gone, is not looked for elsewhere.
    if (!entry.empty())
        if (const int row = model_->FindRow(level, entry); row >= 0)
            SelectRow(row);
}

// Changing the lesson.

void WordListWindow::Change(const QString& what, const PairChanges& changes)
{
    if (changes.empty())
        return;
    // Apply leaves out changes whose pair is no longer where it was. When none is left, the lesson
    // moved on since the change was built.
    const PairChanges made = model_->Apply(changes);
    if (made.empty()) {
        Announce(QString(WordListNotFound));
        return;
    }
    // A failed save takes back exactly what was made, in reverse, so the model matches the drill
    // again, and no step is pushed.
    if (!Commit()) {
        model_->Apply(Inverse(made));
        return;
    }
    // The change is already made and saved, so the command's first redo does nothing.
    undo_->push(new ListCommand(*this, what, made));
    Announce(QString(WordListSaved).arg(what));
}

// ListCommand uses this for undo and redo. It returns true also when nothing applied, since there
// is then nothing to save.
bool WordListWindow::Replay(const PairChanges& changes)
{
    const PairChanges made = model_->Apply(changes);
    if (made.empty() || Commit())
        return true;
    // The stack is cleared from the event loop rather than here, because Replay runs inside the
    // stack's own undo or redo, and clearing now would delete the command that is running.
    model_->Apply(Inverse(made));
    // What the stack remembers no longer matches the lesson.
    QTimer::singleShot(0, undo_, &QUndoStack::clear);
    return false;
}

// Refuses when the drill has loaded another lesson since Sync, because base_ and the model then
// describe a lesson that is no longer loaded. Guarded's bool becomes the result, which tells the
// caller whether to keep the change.
bool WordListWindow::Commit()
{
    if (lesson_ != main_.drill().state().LoadedLesson)
        return false;
    return Guarded(this, [this] {
        main_.drill().ApplyListEdits(base_, model_->lists());
        // base_ is read again from the drill, so Sync does not take the window's own save for an
        // outside change.
        TakeFromDrill();
        ShowCount();
    });
}

void WordListWindow::OnEditRequested(int row, int column, const QVariant& value)
{
    // The edit arrives queued, so the row may no longer exist. row is a source row, since the
    // proxy passes setData to its source.
    if (row < 0 || row >= model_->rowCount())
        return;
    const WordListModel::Place place = model_->PlaceOf(row);
    const std::string& entry = model_->EntryAt(row);
    if (column == WordListModel::LevelColumn) {
        bool number = false;
        // The spin box gives 1 to 5, and minus one gives the stored level. Anything that is not a
        // number or is out of range is refused.
        const int level = value.toInt(&number) - 1;
        if (!number || level < 0 || level >= LevelCount) {
            Announce(QString(WordListLevelOutOfRange));
            return;
        }
        if (level == place.level)
            return;
        // A pair given a new level goes to the end of that level's list.
        const int to = static_cast<int>(model_->lists()[static_cast<std::size_t>(level)].size());
        Change(QString(WordListChangeMove).arg(Pairs(1)).arg(level + 1),
               {{place.level, place.index, entry, level, to, entry}});
        return;
    }
    // The column not edited keeps its current text, so both sides are checked together.
    const QString english = column == WordListModel::EnglishColumn ? value.toString() : model_->English(row);
    const QString dutch = column == WordListModel::DutchColumn ? value.toString() : model_->Dutch(row);
    const NewPairCheck check = CheckListPair(TypedFromField(english), TypedFromField(dutch));
    if (!check.accepted) {
        Refuse(PairText(english, dutch), QString::fromStdString(check.notice));
        return;
    }
    const std::string edited = JoinEntry(check.english, check.dutch);
    // Text that joins to the entry already stored makes no change and no undo step.
    if (edited == entry)
        return;
    ClearRefused();
    // Same level and index, so ApplyOne changes the row in place and signals only that row.
    Change(QString(WordListChangeEdit), {{place.level, place.index, entry, place.level, place.index, edited}});
    // The cursor follows the edited pair; the search starts at its old index, so of equal copies
    // the nearest is chosen.
    SelectRow(model_->FindRow(place.level, edited, place.index));
}

void WordListWindow::EditCurrent()
{
    // The cell the cursor is on: a side in a line field, the level in a
    // spin box from 1 to 5.
    if (const QModelIndex current = table->currentIndex(); current.isValid())
        table->edit(current);
}

// Rows of the source model in selection order, which need not be sorted. Without a selection, the
// current row alone counts.
QList<int> WordListWindow::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : table->selectionModel()->selectedRows())
        rows << shown_->mapToSource(index).row();
    if (rows.isEmpty() && table->currentIndex().isValid())
        rows << shown_->mapToSource(table->currentIndex()).row();
    return rows;
}

namespace {

// The places of `rows`, last first within each level: removing them in this
// order leaves the indexes of the ones still to come as they are.
std::vector<WordListModel::Place> PlacesLastFirst(const WordListModel& model, const QList<int>& rows)
{
    std::vector<WordListModel::Place> places;
    // The std::set drops duplicate rows and sorts the rest, so rows {7, 2, 7} give one place each
    // for 2 and 7.
    for (const int row : std::set<int>(rows.begin(), rows.end()))
        places.push_back(model.PlaceOf(row));
    // Level ascending, index descending: level 0's index 5, then its index 2, then level 1's
    // places.
    std::sort(places.begin(), places.end(), [](const auto& a, const auto& b) {
        return a.level != b.level ? a.level < b.level : a.index > b.index;
    });
    return places;
}

}  // namespace

void WordListWindow::DeleteSelected()
{
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty())
        return;
    // The cursor's row in the filtered, sorted view, taken before the delete.
    const int next = table->currentIndex().row();
    PairChanges changes;
    for (const auto& place : PlacesLastFirst(*model_, rows))
        changes.push_back({place.level, place.index, model_->EntryAt(place), -1, 0, {}});
    Change(QString(WordListChangeDelete).arg(Pairs(static_cast<qsizetype>(changes.size()))), changes);
    // The cursor stays where the deleted pair was.
    const int shownRows = shown_->rowCount();
    // Clamped to the last row, so deleting the last of 10 shown rows puts the cursor on row 8.
    if (shownRows > 0)
        table->setCurrentIndex(shown_->index(std::min(next, shownRows - 1), WordListModel::EnglishColumn));
}

void WordListWindow::MoveSelectedTo(int level)
{
    const QList<int> rows = SelectedRows();
    // Ctrl+1 to Ctrl+5 are window shortcuts, so this also guards the search page.
    if (rows.isEmpty() || pages->currentWidget() != table)
        return;
    PairChanges changes;
    // Pairs are appended from the target's present end. No pair leaves the target level, so that
    // end does not shrink while the changes run.
    int to = static_cast<int>(model_->lists()[static_cast<std::size_t>(level)].size());
    std::vector<std::string> moved;
    for (const auto& place : PlacesLastFirst(*model_, rows)) {
        // Pairs already in the target level stay where they are and are not counted.
        if (place.level == level)
            continue;
        const std::string& entry = model_->EntryAt(place);
        changes.push_back({place.level, place.index, entry, level, to++, entry});
    }
    if (changes.empty())
        return;
    const std::string first = changes.back().toEntry;
    Change(QString(WordListChangeMove).arg(Pairs(static_cast<qsizetype>(changes.size()))).arg(level + 1), changes);
    // The cursor goes to the pair appended last, at index to - 1.
    SelectRow(model_->FindRow(level, first, to - 1));
}

void WordListWindow::AddTyped()
{
    const NewPairCheck check = CheckListPair(TypedFromField(newEnglish->text()), TypedFromField(newDutch->text()));
    // Focus goes to the side CheckListPair names, so it can be corrected at once.
    if (!check.accepted) {
        Refuse(PairText(newEnglish->text(), newDutch->text()), QString::fromStdString(check.notice));
        (check.field == PairField::English ? newEnglish : newDutch)->setFocus();
        return;
    }
    ClearRefused();
    const std::string entry = JoinEntry(check.english, check.dutch);
    // New pairs go to the end of level 1, stored as list 0.
    const int to = static_cast<int>(model_->lists()[0].size());
    Change(QString(WordListChangeAdd), {{-1, 0, {}, 0, to, entry}});
    // The search starts at the appended index, so the new pair is found even when the same text
    // occurs earlier in level 1.
    SelectRow(model_->FindRow(0, entry, to));
    // The fields are emptied only after an accepted pair; a refused one stays for correction.
    newEnglish->clear();
    newDutch->clear();
    newEnglish->setFocus();
}

void WordListWindow::PasteClipboard()
{
    const QString text = QGuiApplication::clipboard()->text();
    // A clipboard of whitespace only counts as empty.
    if (text.trimmed().isEmpty()) {
        Announce(QString(WordListNothingToPaste));
        return;
    }
    PasteText(text);
}

void WordListWindow::PasteText(const QString& text)
{
    // Only the lesson's table takes pasted pairs; on the search page nothing happens.
    if (pages->currentWidget() != table)
        return;
    ClearRefused();
    PairChanges changes;
    int to = static_cast<int>(model_->lists()[0].size());
    int refusedLines = 0;
    // Each line is split into two sides and then checked like a typed pair. A line failing either
    // step is listed with its reason, and the rest go on.
    for (const std::string& line : PastedLines(text.toStdString())) {
        const PastedLine pasted = SplitPastedLine(line);
        if (!pasted.split) {
            Refuse(QString::fromStdString(line), QString::fromStdString(pasted.notice));
            ++refusedLines;
            continue;
        }
        const QString english = QString::fromStdString(pasted.english);
        const QString dutch = QString::fromStdString(pasted.dutch);
        const NewPairCheck check = CheckListPair(TypedFromField(english), TypedFromField(dutch));
        if (!check.accepted) {
            Refuse(PairText(english, dutch), QString::fromStdString(check.notice));
            ++refusedLines;
            continue;
        }
        // Accepted pairs keep the clipboard's order at the end of level 1.
        changes.push_back({-1, 0, {}, 0, to++, JoinEntry(check.english, check.dutch)});
    }
    const auto added = static_cast<int>(changes.size());
    if (added > 0) {
        Change(QString(WordListChangePaste).arg(Pairs(added)), changes);
        // to - added is the index of the first pasted pair: if level 1 held 10 pairs and 3 were
        // added, to is 13 and the cursor goes to index 10.
        SelectRow(model_->FindRow(0, changes.front().toEntry, to - added));
    }
    // Announced even when no pair was added, and with the refused count when there is one.
    Announce(refusedLines > 0 ? QString(WordListPastedRefused).arg(Pairs(added), Lines(refusedLines))
                              : QString(WordListPasted).arg(Pairs(added)));
}

void WordListWindow::StartLessonAgain(bool ask)
{
    // Counts every pair of the lesson for the question.
    int pairs = 0;
    for (const auto& list : model_->lists())
        pairs += static_cast<int>(list.size());
    if (ask) {
        QMessageBox question(QMessageBox::Question, windowTitle(),
                             QString(WordListRestartQuestion).arg(pairs).arg(lesson_->Number()), QMessageBox::NoButton,
                             this);
        QPushButton* yes = question.addButton(QString(WordListRestartYes), QMessageBox::AcceptRole);
        QPushButton* no = question.addButton(QString(WordListRestartNo), QMessageBox::RejectRole);
        // No is both the default and the Escape button, so only an explicit Yes goes on.
        question.setDefaultButton(no);
        question.setEscapeButton(no);
        question.exec();
        // Closing the box any other way counts as no.
        if (question.clickedButton() != yes)
            return;
    }
    PairChanges changes;
    int to = static_cast<int>(model_->lists()[0].size());
    // Each pair of levels 2 to 5 is moved to the end of level 1. Within a level the walk runs from
    // the last index down, so the indexes still to be moved keep their places.
    for (int level = 1; level < LevelCount; ++level) {
        const auto& list = model_->lists()[static_cast<std::size_t>(level)];
        for (int index = static_cast<int>(list.size()) - 1; index >= 0; --index)
            changes.push_back({level, index, list[static_cast<std::size_t>(index)], 0, to++,
                               list[static_cast<std::size_t>(index)]});
    }
    // When every pair is already in level 1, the list is empty and Change does nothing.
    Change(QString(WordListChangeRestart), changes);
}

// Searching all lessons.

void WordListWindow::SetAllLessons(bool on)
{
    if (allLessons->isChecked() != on)
        allLessons->setChecked(on);  // comes back here
    // The search list is built again on each switch to it, so it includes the latest saves.
    if (on)
        FillFound();
    pages->setCurrentWidget(on ? found : table);
    ClearRefused();
    // The search finds and opens; changing is done in the lesson's own table.
    // (The button that goes is hidden first, so that the window never needs
    // room for both rows of buttons.)
    openButton->setVisible(on);
    for (QWidget* control : std::initializer_list<QWidget*>{pasteButton, deleteButton, moveButton, undoButton,
                                                              restartButton, addGroup_})
        control->setVisible(!on);
    // The order box belongs to the lesson's table; the search page sorts by header click.
    order->setEnabled(!on);
    // BuildControls calls this before BuildActions has made the move actions, hence the null
    // check.
    for (QAction* action : moveActions_)
        if (action)
            action->setEnabled(!on);
    ShowCount();
}

void WordListWindow::FillFound()
{
    std::vector<FoundModel::Found> pairs;
    // Gives one Found per entry, level 1 first, each side decoded as the model does it.
    const auto take = [&pairs](Lesson lesson, const LessonLists& lists) {
        for (int index = 0; index < LevelCount; ++index) {
            const Level level = Level::FromIndex(index);
            for (const auto& entry : lists[static_cast<std::size_t>(level.Index())]) {
                const EntrySides sides = SplitEntry(entry);
                pairs.push_back({lesson, level, entry, FromWindows1252(sides.english), FromWindows1252(sides.dutch)});
            }
        }
    };
    Guarded(this, [&] {
        // Every lesson is read from its file except the loaded one, whose levels come from the
        // drill's state.
        for (int index = 0; index < LessonCount; ++index) {
            const Lesson lesson = Lesson::FromIndex(index);
            if (lesson == main_.drill().state().LoadedLesson)
                take(lesson, main_.drill().state().Levels);  // with the moves not saved yet
            else
                take(lesson, main_.lessonFiles().ReadLesson(lesson.Number()).levels);
        }
    });
    foundModel_->SetFound(std::move(pairs));
    // The cursor starts on the first result, if there is one, so it can be opened at once.
    if (foundShown_->rowCount() > 0)
        found->setCurrentIndex(foundShown_->index(0, 0));
}

void WordListWindow::OpenFound()
{
    const QModelIndex current = foundShown_->mapToSource(found->currentIndex());
    // Acts only on the search page and only with a current result.
    if (pages->currentWidget() != found || !current.isValid())
        return;
    // A copy of the result, taken before another lesson is opened and the pages switch.
    const FoundModel::Found pair = foundModel_->at(current.row());
    if (pair.lesson != main_.drill().state().LoadedLesson)
        main_.OpenLesson(pair.lesson);
    // The filter is emptied so it cannot hide the found pair in the lesson's table.
    filter->clear();
    SetAllLessons(false);
    // Sync loads the newly opened lesson into the model before the pair is looked for.
    Sync();
    // Looked for in its level from index 0 on, so of equal copies the first is chosen.
    SelectRow(model_->FindRow(pair.level.Index(), pair.entry));
    table->setFocus();
}

// What the window shows beside the table.

void WordListWindow::Refuse(const QString& pair, const QString& reason)
{
    // Appends rather than replaces: a paste lists all its refused lines until ClearRefused.
    const int row = refused->rowCount();
    refused->insertRow(row);
    refused->setItem(row, 0, new QTableWidgetItem(pair));
    refused->setItem(row, 1, new QTableWidgetItem(reason));
    refusedCaption->show();
    refused->show();
    Announce(QString(WordListRefused).arg(reason));
}

void WordListWindow::ClearRefused()
{
    refused->setRowCount(0);
    refused->hide();
    refusedCaption->hide();
}

void WordListWindow::ShowCount()
{
    // On the search page the count is of the filtered results.
    if (pages->currentWidget() == found) {
        Announce(QString(WordListFoundCount).arg(Pairs(foundShown_->rowCount())));
        return;
    }
    const int all = model_->rowCount();
    const int shownRows = shown_->rowCount();
    // Unfiltered, the total is shown; with a filter, the shown count out of all, such as 12 of
    // 340.
    Announce(shownRows == all ? QString(WordListCount).arg(Pairs(all)).arg(lesson_->Number())
                              : QString(WordListCountFiltered).arg(shownRows).arg(all).arg(lesson_->Number()));
}

void WordListWindow::Announce(const QString& text)
{
    SetAnnounced(status, text);
}

void WordListWindow::SelectRow(int sourceRow)
{
    // -1 from FindRow means the pair was not found, so the cursor stays.
    if (sourceRow < 0)
        return;
    const QModelIndex index = shown_->mapFromSource(model_->index(sourceRow, WordListModel::EnglishColumn));
    // A pair the filter hides has no place in the view and is not selected.
    if (!index.isValid())
        return;
    table->setCurrentIndex(index);
    table->scrollTo(index);
}

}  // namespace qe
