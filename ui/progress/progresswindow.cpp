/*
 * Builds the progress dialog and keeps its lesson list, totals and chart up to date. Each
 * showEvent calls Refresh, which reads every lesson but the one in the drill through LessonFiles
 * into the LessonListModel, and reads the practice history file into records_. While the window is
 * open, ShowLessonInMemory replaces the drill's lesson with the counts the drill holds and keeps
 * the run so far. AddRun appends a finished run's record. UpdateTotals sums the model into the
 * TotalsBar and a line of text. UpdateChart hands the records, plus the unfinished run as a record
 * dated today, to PracticePerDay and then to the chart.
 */
#include "ui/progress/progresswindow.h"

#include "store/fileops.h"
#include "store/lessonfiles.h"
#include "ui/progress/lessonbar.h"
#include "ui/progress/lessonlist.h"
#include "ui/progress/practicechart.h"
#include "ui/windowtexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <ctime>
#include <exception>
#include <optional>

namespace qe {

namespace {

// A legend entry: the level's colour with its number on it, then its name.
QLabel* Swatch(QWidget* parent, const QColor& colour, const QString& mark, bool hatched)
{
    // The swatch is one text line plus 2 pixels high and twice that wide. The pixmap is made at
    // the device pixel ratio and told that ratio, so it stays sharp on high-density screens at the
    // same logical size.
    const int height = parent->fontMetrics().height() + 2;
    QPixmap pixmap(QSize(2 * height, height) * parent->devicePixelRatioF());
    pixmap.setDevicePixelRatio(parent->devicePixelRatioF());
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QRect rect(0, 0, 2 * height, height);
    QColor ink;
    // The unreadable entry shows the hatching of an unreadable file on the base colour, with
    // ordinary text ink, instead of a level colour.
    if (hatched) {
        painter.fillRect(rect, parent->palette().color(QPalette::Base));
        PaintUnreadable(painter, rect, parent->palette().color(QPalette::Text));
        ink = parent->palette().color(QPalette::Text);
    } else {
        painter.fillRect(rect, colour);
        // TextColourOn picks an ink for the number that stands out on the level's colour.
        ink = TextColourOn(colour);
    }
    painter.setPen(ink);
    painter.drawText(rect, Qt::AlignCenter, mark);
    // The painter is ended before the pixmap goes to the label, so all drawing on it is finished
    // first.
    painter.end();
    auto* label = new QLabel(parent);
    label->setPixmap(pixmap);
    return label;
}

std::string Today()
{
    // LocalTimeText starts with the date, so its first ten characters are the YYYY-MM-DD day that
    // today_ must return.
    return LocalTimeText(std::time(nullptr)).substr(0, 10);
}

}  // namespace

std::string PracticeHistoryFile()
{
    // Only the path is built here; neither the folder nor the file is created.
    return (QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
            QStringLiteral("/quillex-engels/history.tsv"))
        .toStdString();
}

HistoryRecord RecordOfRun(const RunTally& run, const LessonCounts& counts, const std::string& folder,
                          std::string time)
{
    // counts are the lesson's level counts as the run ends. The lesson is stored by its number,
    // not by its index.
    HistoryRecord record;
    record.time = std::move(time);
    record.lesson = run.lesson.Number();
    record.turns = run.turns;
    record.mistakes = run.mistakes;
    record.averageMs = run.AverageMs();
    record.movedUp = run.movedUp;
    record.movedDown = run.movedDown;
    record.counts = counts;
    record.folder = folder;
    return record;
}

TotalsBar::TotalsBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("totals"));
    setAccessibleName(ProgressTotalsName);
}

void TotalsBar::SetCounts(const LessonCounts& counts)
{
    // The lessons' rows show where a file could not be read; all together,
    // the bar keeps the colours of what is known.
    counts_ = counts;
    // Clearing the flags affects only the painting. The description below is built from the counts
    // as passed in, so it can still speak of unreadable files.
    counts_.unreadable.fill(false);
    // As a lesson's row, but for all of them.
    QString text = LessonListModel::RowText(Lesson::FromIndex(0), counts, false);
    text.replace(0, text.indexOf(QLatin1Char(':')), ProgressTotalsName);
    setAccessibleDescription(text);
    setToolTip(text);
    update();
}

QSize TotalsBar::sizeHint() const
{
    return {400, fontMetrics().height() + 12};
}

void TotalsBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    const QString caption = ProgressTotalsName;
    // The caption's box is its bold width plus 12 pixels. The bar takes the rest of the width,
    // inset 3 pixels at the top and bottom.
    const int captionWidth = painter.fontMetrics().horizontalAdvance(caption) + 12;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(4, 0, captionWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, caption);
    // The normal font is restored so that the bar's numbers are not drawn in bold.
    painter.setFont(font());
    PaintLessonBar(painter, QRect(captionWidth + 4, 3, width() - captionWidth - 8, height() - 6), counts_, palette());
}

// today_ starts as Today, the local date; SetToday can replace it.
ProgressWindow::ProgressWindow(LessonFiles& files, std::string historyFile, std::string folder, QWidget* parent)
    : QDialog(parent), files_(files), historyFile_(std::move(historyFile)), folder_(std::move(folder)), today_(Today)
{
    setObjectName(QStringLiteral("Voortgang"));
    setWindowTitle(ProgressTitle);
    setSizeGripEnabled(true);
    // Registers LessonCounts with Qt's meta-type system, which QVariant and queued connections
    // need in order to carry it.
    qRegisterMetaType<qe::LessonCounts>();

    auto* heading = new QLabel(ProgressLessonsHeading, this);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);

    auto* legend = new QHBoxLayout;
    legend->setSpacing(4);
    // Each level gets a numbered swatch and its "Level N" label, counted from 1. The hatched "?"
    // for unreadable files comes last.
    for (int i = 0; i < LevelCount; ++i) {
        legend->addWidget(Swatch(this, LevelColour(i), QString::number(i + 1), false));
        legend->addWidget(new QLabel(QString(ProgressLevel).arg(i + 1), this));
        legend->addSpacing(10);
    }
    legend->addWidget(Swatch(this, {}, QStringLiteral("?"), true));
    legend->addWidget(new QLabel(ProgressUnreadable, this));
    legend->addStretch();

    model_ = new LessonListModel(this);
    lessons_ = new QListView(this);
    lessons_->setObjectName(QStringLiteral("lessons"));
    lessons_->setModel(model_);
    lessons_->setItemDelegate(new LessonBarDelegate(lessons_));
    // Uniform sizes let the view size every row from one row, since the delegate paints all rows
    // alike.
    lessons_->setUniformItemSizes(true);
    // No edit triggers: rows are only read and chosen.
    lessons_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lessons_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The & marks the heading's shortcut letter and is removed so that a screen reader does not
    // read it.
    lessons_->setAccessibleName(QString(ProgressLessonsHeading).remove(QLatin1Char('&')));
    lessons_->setAccessibleDescription(ProgressHint);
    // With the list as its buddy, the heading's shortcut moves focus to the list.
    heading->setBuddy(lessons_);
    connect(lessons_, &QListView::activated, this, &ProgressWindow::Choose);
    // Enter, through activated, and a single click both lead to Choose.
    connect(lessons_, &QListView::clicked, this, &ProgressWindow::Choose);

    totals_ = new TotalsBar(this);
    totalsText_ = new QLabel(this);
    totalsText_->setObjectName(QStringLiteral("totalsText"));

    // The heading shows the fixed span ChartDays, while the chart's own accessible name counts the
    // days it was given.
    auto* chartHeading = new QLabel(QString(ProgressHistoryHeading).arg(ChartDays), this);
    chartHeading->setFont(headingFont);
    chart_ = new PracticeChart(this);
    historyNote_ = new QLabel(this);
    historyNote_->setObjectName(QStringLiteral("historyNote"));
    historyNote_->setWordWrap(true);
    // The note stays hidden until Refresh finds that the history cannot be read.
    historyNote_->hide();

    auto* hint = new QLabel(ProgressHint, this);
    hint->setWordWrap(true);
    auto* close = new QPushButton(ButtonClose, this);
    close->setObjectName(QStringLiteral("close"));
    // Enter belongs to the list (it opens a lesson): no default button.
    close->setAutoDefault(false);
    close->setDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(hint, 1);
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(legend);
    layout->addWidget(lessons_, 3);
    layout->addWidget(totals_);
    layout->addWidget(totalsText_);
    layout->addSpacing(6);
    layout->addWidget(chartHeading);
    layout->addWidget(chart_, 2);
    layout->addWidget(historyNote_);
    layout->addLayout(bottom);
    resize(640, 720);
    // Fills the totals from the model's starting counts, before any lesson is read.
    UpdateTotals();
}

void ProgressWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window is placed only on its first show, so a window the pupil has moved stays there on
    // later shows.
    if (firstShow_) {
        firstShow_ = false;
        PlaceBesideParent();
    }
    // Every show reads the files again, so lessons changed while the window was closed are shown
    // as they are now.
    Refresh();
    // Selects the drill's lesson, or the first lesson while none is known, then scrolls to it and
    // gives the list focus so the arrow keys work at once.
    const QModelIndex current = model_->index(model_->Current().value_or(Lesson::FromIndex(0)).Index());
    lessons_->setCurrentIndex(current);
    lessons_->scrollTo(current);
    lessons_->setFocus();
}

void ProgressWindow::PlaceBesideParent()
{
    // Beside the main window, so that the bars can be seen to move while the
    // pupil answers; where the screen has no room, where the desktop puts it.
    const QWidget* main = parentWidget();
    const QScreen* screen = main ? main->screen() : nullptr;
    if (!main || !screen)
        return;
    const QRect free = screen->availableGeometry();
    const QRect beside = main->frameGeometry();
    const QSize size = frameGeometry().size();
    // The top follows the main window's top, clamped so the dialog's height fits on the screen.
    // The max keeps the upper bound from falling below the lower one when the dialog is taller
    // than the free area.
    const int top = std::clamp(beside.top(), free.top(), std::max(free.top(), free.bottom() - size.height()));
    // The right side is tried first, then the left; when neither fits, the window stays where the
    // desktop put it. Example: with a free area up to x 1919, the main window's right edge at 1200
    // and a dialog 640 wide, 1840 < 1919, so the dialog moves to x 1201.
    if (beside.right() + size.width() < free.right())
        move(beside.right() + 1, top);
    else if (beside.left() - size.width() > free.left())
        move(beside.left() - size.width(), top);
}

void ProgressWindow::Refresh()
{
    for (int index = 0; index < LessonCount; ++index) {
        const Lesson lesson = Lesson::FromIndex(index);
        // Current() stays empty until the drill reports a lesson, and until then no lesson is
        // skipped.
        if (lesson == model_->Current())
            continue;  // the drill's lists tell more than its files
        try {
            const LessonRead read = files_.ReadLesson(lesson.Number());
            QStringList problems;
            // Only levels in the Protected state add their store message to the row's problem
            // text, one message per line.
            for (const LevelOnDisk& level : read.disk)
                if (level.state == LevelOnDisk::State::Protected)
                    problems << QString::fromStdString(level.problem);
            model_->SetCounts(lesson, CountLevels(read.levels, read.disk), problems.join(QLatin1Char('\n')));
        } catch (const std::exception& failure) {
            LessonCounts unknown;
            unknown.unreadable.fill(true);
            model_->SetCounts(lesson, unknown, QString::fromUtf8(failure.what()));
        }
    }
    // Totals are computed once, after all lessons have been read.
    UpdateTotals();

    const HistoryRead history = ReadHistory(historyFile_);
    // The file's records replace those in memory, including any that AddRun added since the last
    // read.
    records_ = history.records;
    // A nonzero error shows the note with the file's path and the system's text for that error. A
    // read that succeeds hides the note again.
    historyNote_->setVisible(history.error != 0);
    if (history.error)
        historyNote_->setText(QString(ProgressHistoryUnreadable)
                                  .arg(QString::fromStdString(historyFile_),
                                       QString::fromStdString(SystemErrorText(history.error))));
    UpdateChart();
}

void ProgressWindow::ShowLessonInMemory(Lesson lesson, const LessonCounts& counts, const RunTally& run)
{
    model_->SetCurrent(lesson);
    // From here on, Refresh skips this lesson and keeps these counts taken from memory.
    model_->SetCounts(lesson, counts);
    // The run is kept so that UpdateChart can draw it as part of today's practice until AddRun
    // brings its record.
    run_ = run;
    UpdateTotals();
    UpdateChart();
}

void ProgressWindow::AddRun(const HistoryRecord& record)
{
    records_.push_back(record);
    // run_ becomes a new tally for the record's lesson. UpdateChart adds run_ only while it has
    // turns.
    run_ = RunTally{Lesson::FromNumber(record.lesson)};
    UpdateChart();
}

void ProgressWindow::Choose(const QModelIndex& index)
{
    // Row r is lesson index r, so the row maps straight to the lesson. An invalid index emits
    // nothing.
    if (index.isValid())
        emit LessonChosen(Lesson::FromIndex(index.row()));
}

void ProgressWindow::UpdateTotals()
{
    const LessonCounts totals = model_->Totals();
    totals_->SetCounts(totals);
    const int total = totals.Total();
    // The share of pairs in the last level is rounded to the nearest whole percent by adding half
    // the total before dividing; no words gives 0. Example: 37 of 120 words gives (3700 + 60) /
    // 120 = 31.
    const int share = total ? (100 * totals.pairs[LevelCount - 1] + total / 2) / total : 0;
    QString text = QString(ProgressTotals)
                       .arg(total == 1 ? QString(ProgressOneWord) : QString(ProgressWords).arg(total))
                       .arg(share);
    // A note is appended saying that the figures leave out unreadable files.
    if (totals.AnyUnreadable())
        text += QString(ProgressTotalsUnreadable);
    totalsText_->setText(text);
}

void ProgressWindow::UpdateChart()
{
    // A copy, so the unfinished run added below never enters records_.
    std::vector<HistoryRecord> records = records_;
    const std::string today = today_();
    // The unfinished run counts only when it has turns and a lesson is in the drill. It is dated
    // at midnight today so that it falls under today, and it carries the lesson's current counts.
    if (const std::optional<Lesson> current = model_->Current(); run_.turns > 0 && current)
        records.push_back(RecordOfRun(run_, model_->Counts(*current), folder_, today + "T00:00:00+00:00"));
    // PracticePerDay turns the records into ChartDays days, ending today, for folder_.
    chart_->SetDays(PracticePerDay(records, folder_, today, ChartDays));
}

}  // namespace qe
