// Voortgang (F3): the pupil's progress. All 40 lessons as bars split by
// level (the lesson in the drill framed; Enter or a click opens a lesson in
// the drill), their totals, and a chart of the practice per day from the
// practice history (store/history.h).
//
// Reading: when the window is shown, every lesson but the one in the drill is
// read once through the store (a file that cannot be read is shown as such,
// never written; nothing is ever written from here). While it is open, the
// lesson in the drill follows the main window's lists in memory
// (ShowLessonInMemory, after every answer), so an answer moves its bar
// without a single file being read.
#pragma once

#include "drill/lessonlevel.h"
#include "drill/runtally.h"
#include "store/history.h"
#include "store/levelcounts.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QListView;
class QModelIndex;

namespace qe {

class LessonFiles;
class LessonListModel;
class PracticeChart;
class TotalsBar;

// Days the chart shows, today included.
inline constexpr int ChartDays = 14;

// $XDG_DATA_HOME/quillex-engels/history.tsv (QStandardPaths' data folder).
std::string PracticeHistoryFile();

// The history record of a run that ended at `time` (LocalTimeText).
HistoryRecord RecordOfRun(const RunTally& run, const LessonCounts& counts, const std::string& folder,
                          std::string time);

class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    // files: the drill's own store of the lesson folder; folder: that folder,
    // absolute, as the history records name it.
    ProgressWindow(LessonFiles& files, std::string historyFile, std::string folder, QWidget* parent = nullptr);

    // What "today" is (tests fix it): "2026-12-15".
    void SetToday(std::function<std::string()> today) { today_ = std::move(today); }

    LessonListModel* model() const { return model_; }
    QListView* lessons() const { return lessons_; }
    PracticeChart* chart() const { return chart_; }
    TotalsBar* totals() const { return totals_; }

public slots:
    // Reads every lesson but the one in the drill, and the history.
    void Refresh();
    // The lesson in the drill as its lists in memory are now, and the run so
    // far.
    void ShowLessonInMemory(qe::Lesson lesson, const qe::LessonCounts& counts, const qe::RunTally& run);
    // A run ended and was written to the history.
    void AddRun(const qe::HistoryRecord& record);

signals:
    // Enter or a click on a lesson: open it in the drill.
    void LessonChosen(qe::Lesson lesson);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Choose(const QModelIndex& index);
    void PlaceBesideParent();
    void UpdateTotals();
    void UpdateChart();

    LessonFiles& files_;
    std::string historyFile_;
    std::string folder_;
    std::function<std::string()> today_;
    LessonListModel* model_;
    QListView* lessons_;
    TotalsBar* totals_;
    QLabel* totalsText_;
    PracticeChart* chart_;
    QLabel* historyNote_;
    std::vector<HistoryRecord> records_;
    RunTally run_;  // the drill's run so far, not yet in the history
    bool firstShow_ = true;
};

// "Alle lessen": the bar of all lessons together.
class TotalsBar : public QWidget {
    Q_OBJECT
public:
    explicit TotalsBar(QWidget* parent = nullptr);
    void SetCounts(const LessonCounts& counts);
    const LessonCounts& counts() const { return counts_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LessonCounts counts_;
};

}  // namespace qe
