// Times the largest printout: all 40 lessons with all five levels of 200
// entries each, to a PDF. Reports the median wall time of several runs and the
// peak resident memory.
//   qe_print_bench [runs] [printout|bare]      (default 5 printout)
// "bare" is the yardstick: the same 40,000 entry lines, already in memory and
// in file order, drawn with a bare QPainter on a QPdfWriter at the same
// resolution and font, one line under the other, a new page when one is full.
#include "printing/printerjob.h"
#include "store/lessonfiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstring>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int EntriesPerLevel = 200;

QString Entry(int lesson, int level, int i)
{
    return QStringLiteral("word%1-%2-%3; alt%1/woord%1-%2-%3;ander%1").arg(i).arg(lesson).arg(level);
}

// The yardstick: every entry line, drawn with nothing else of the printout.
void DrawBare(const QString& pdf, const QFont& font)
{
    QStringList lines;
    for (int lesson = 1; lesson <= qe::LessonCount; ++lesson)
        for (int level = 1; level <= qe::LevelCount; ++level)
            for (int i = EntriesPerLevel - 1; i >= 0; --i)
                lines << qe::EntryLine(Entry(lesson, level, i));

    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(1200);
    QPainter painter(&writer);
    painter.setFont(font);
    const QFontMetrics metrics = painter.fontMetrics();
    const int pageHeight = painter.device()->height();
    int y = 0;
    for (const QString& line : lines) {
        if (y + metrics.height() > pageHeight) {
            writer.newPage();
            y = 0;
        }
        painter.drawText(0, y + metrics.ascent(), line);
        y += metrics.height() + 2;
    }
}

bool WriteLevels(const QString& folder)
{
    for (int lesson = 1; lesson <= qe::LessonCount; ++lesson) {
        for (int level = 1; level <= qe::LevelCount; ++level) {
            QByteArray bytes;
            for (int i = 199; i >= 0; --i)
                bytes += Entry(lesson, level, i).toLatin1() + "\r\n";
            QFile file(folder + '/' + QString::fromStdString(qe::LevelFileName(lesson, level)));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const bool bare = argc > 2 && std::strcmp(argv[2], "bare") == 0;

    QTemporaryDir folder;
    if (!folder.isValid() || !WriteLevels(folder.path())) {
        std::fprintf(stderr, "cannot write the level files\n");
        return 1;
    }
    qe::LessonFiles files(folder.path().toStdString());
    qe::PrintChoices choices;
    choices.name = QStringLiteral("Benchmark");
    choices.lessons.fill(true);
    choices.levels.fill(true);
    choices.logo = QImage(463, 102, QImage::Format_Mono);
    choices.logo.fill(1);
    choices.font = QFont(QStringLiteral("DejaVu Sans"));
    choices.font.setPointSize(10);

    std::vector<double> seconds;
    qint64 bytes = 0;
    for (int run = 0; run < runs; ++run) {
        const QString pdf = folder.filePath(QStringLiteral("run%1.pdf").arg(run));
        QElapsedTimer timer;
        if (bare) {
            timer.start();
            DrawBare(pdf, choices.font);
        } else {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(QPageSize::A4));
            timer.start();
            qe::PrintWordLists(printer, choices, files);
        }
        seconds.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        bytes = QFileInfo(pdf).size();
        QFile::remove(pdf);
    }
    std::vector<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.size() % 2 == 1
        ? sorted[sorted.size() / 2]
        : (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2;

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s of %d lessons x %d levels x %d entries to PDF (A4, 1200 dpi)\n",
                bare ? "bare QPainter lines" : "printout", qe::LessonCount, qe::LevelCount,
                EntriesPerLevel);
    std::printf("runs: %d; wall time s:", runs);
    for (double s : seconds)
        std::printf(" %.3f", s);
    std::printf("\nmedian wall time: %.3f s\n", median);
    std::printf("PDF size: %lld bytes\n", static_cast<long long>(bytes));
    std::printf("peak RSS: %ld KiB\n", usage.ru_maxrss);
    return 0;
}
