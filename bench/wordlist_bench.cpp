// Timings of the word list window (F2) on a big lesson, on the offscreen
// platform: the main window over a lesson of ENTRIES pairs (a fifth in each
// level), then, REPEATS times each:
//   open    the window built, shown and painted;
//   filter  a search text typed (the table filtered and painted);
//   order   the table put in English order (sorted and painted);
//   edit    one pair corrected in the table: checked, saved through the
//           drill's commit (merged, all or nothing), the drill started again
//           and the table painted.
//   qe_wordlist_bench ENTRIES REPEATS FOLDER
// Prints one line a measure: "<name> <median ms> <min ms>", then
// "peak <resident KiB>".
#include "store/entry.h"
#include "store/levelfile.h"
#include "ui/engels/engels.h"
#include "ui/wordlist/wordlistwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>
#include <vector>

namespace {

void WriteLesson(const QString& folder, long count)
{
    std::vector<qe::LevelList> levels(qe::LevelCount);
    char line[64];
    for (long i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "word%06ld;other%ld/woord%06ld", i, i % 7, i);
        levels[static_cast<std::size_t>(i % qe::LevelCount)].emplace_back(line);
    }
    for (int level = 1; level <= qe::LevelCount; ++level) {
        QFile file(QDir(folder).filePath(QString::fromStdString(qe::LevelFileName(1, level))));
        const std::string bytes = qe::FormatLevelText(levels[static_cast<std::size_t>(level - 1)]);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), static_cast<qint64>(bytes.size())) < 0) {
            std::fprintf(stderr, "cannot write the lesson in %s\n", qPrintable(folder));
            std::exit(1);
        }
    }
}

// Runs `step` and waits until the window has painted what it changed.
double Time(QWidget& window, const std::function<void()>& step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    QApplication::processEvents();
    window.repaint();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void Report(const char* name, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("%s %.1f %.1f\n", name, times[times.size() / 2], times.front());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s ENTRIES REPEATS FOLDER\n", argv[0]);
        return 2;
    }
    const long count = std::atol(argv[1]);
    const int repeats = std::max(1, std::atoi(argv[2]));
    const QString folder = QString::fromLocal8Bit(argv[3]);
    QDir().mkpath(folder);
    WriteLesson(folder, count);

    QApplication app(argc, argv);
    qe::TQuillexEn main(folder);
    main.show();
    QApplication::processEvents();

    std::vector<double> open, filter, order, edit;
    for (int i = 0; i < repeats; ++i) {
        qe::WordListWindow* list = nullptr;
        open.push_back(Time(main, [&] {
            list = new qe::WordListWindow(main);
            list->show();
        }));
        filter.push_back(Time(*list, [&] { list->filter->setText(QStringLiteral("woord01234")); }));
        list->filter->clear();
        order.push_back(Time(*list, [&] { list->order->setCurrentIndex(1); }));
        list->order->setCurrentIndex(0);
        const QModelIndex cell = list->shown()->index(i, 0);
        const auto before = list->undoStack()->count();
        edit.push_back(Time(*list, [&] {
            list->shown()->setData(cell, QStringLiteral("edited%1").arg(i));
            while (list->undoStack()->count() == before)
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }));
        delete list;
    }
    Report("open", open);
    Report("filter", filter);
    Report("order", order);
    Report("edit", edit);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak %ld\n", usage.ru_maxrss);
    return 0;
}
