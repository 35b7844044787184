/*
 * Paints the practice-per-day chart and keeps its screen-reader text in step with the data it
 * holds. SetDays stores the days, oldest first, renames the widget by their count and calls
 * Describe, which writes the totals, today's figures and today's level-5 count into the accessible
 * description and tooltip; update then schedules a repaint. paintEvent draws a legend row on top,
 * then one equal slot per day in the plot below: a bar of answers whose lower part is the
 * mistakes, the answer count above it and a day label under it. A line with dots joins the days
 * whose level-5 count is known. The bars share one scale, the day with most answers, and the line
 * has its own.
 */
#include "ui/progress/practicechart.h"

#include "ui/progress/lessonbar.h"
#include "ui/windowtexts.h"

#include <QDate>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace qe {

namespace {

// Okabe-Ito, as the lesson bars: blue answers, vermillion mistakes, and the
// bluish green of level 5 for the level-5 line.
QColor AnswerColour() { return {0x00, 0x72, 0xB2}; }
// Mistakes take the colour of LevelColour index 0, the first level, so the mistake part of a bar
// matches that level's swatch in the lesson bars.
QColor MistakeColour() { return LevelColour(0); }
// LevelCount - 1 is the index of the last level, so the line takes the colour of the highest
// level's swatch.
QColor LevelFiveColour() { return LevelColour(LevelCount - 1); }

// day must be an ISO date. QDate::fromString returns an invalid date for anything else, and
// toString of an invalid date gives an empty label. "ddd d" in the Dutch locale gives the short
// weekday name and the day of the month without a leading zero.
QString DayLabel(const std::string& day)
{
    const QDate date = QDate::fromString(QString::fromStdString(day), Qt::ISODate);
    return QLocale(QLocale::Dutch).toString(date, QStringLiteral("ddd d"));
}

}  // namespace

PracticeChart::PracticeChart(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("practiceChart"));
    // Until SetDays is called, the name counts zero days; SetDays replaces it with the real count.
    setAccessibleName(QString(ProgressHistoryHeading).arg(0));
    setFocusPolicy(Qt::TabFocus);  // a screen reader reaches the description
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // Describe runs on the empty list here, so the description reads zero days from the start.
    Describe();
}

QSize PracticeChart::sizeHint() const
{
    // Twelve text lines leave a plot of nine lines less 20 pixels, once the two rows above and the
    // label row below are taken off.
    return {560, 12 * fontMetrics().height()};
}

QSize PracticeChart::minimumSizeHint() const
{
    // At nine lines the plot gets six lines less 20 pixels, which is above the 20-pixel floor
    // paintEvent needs before it draws bars, given a font of at least 7 pixels.
    return {300, 9 * fontMetrics().height()};
}

void PracticeChart::SetDays(std::vector<DayPractice> days)
{
    days_ = std::move(days);
    setAccessibleName(QString(ProgressHistoryHeading).arg(days_.size()));
    Describe();
    update();
}

void PracticeChart::Describe()
{
    // The sums run over every day given, so the spoken totals cover the whole chart and not only
    // today.
    int turns = 0, mistakes = 0;
    for (const auto& day : days_) {
        turns += day.turns;
        mistakes += day.mistakes;
    }
    // The last day is today, so it supplies today's figures. With no days, a default DayPractice
    // is used.
    const DayPractice today = days_.empty() ? DayPractice{} : days_.back();
    // A negative levelFive means the count is not known, and the text then says so instead of
    // giving a number. Example: days of 10, 0 and 5 answers with 2, 0 and 1 mistakes give 15
    // answers and 3 mistakes, and today 5 and 1.
    const QString levelFive =
        today.levelFive < 0 ? QString(ProgressChartLevelFiveUnknown) : QString::number(today.levelFive);
    setAccessibleDescription(QString(ProgressChartDescription)
                                 .arg(days_.size())
                                 .arg(turns)
                                 .arg(mistakes)
                                 .arg(today.turns)
                                 .arg(today.mistakes)
                                 .arg(levelFive));
    setToolTip(accessibleDescription());
}

void PracticeChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    const QColor ink = palette().color(QPalette::Text);
    const QColor faint = palette().color(QPalette::Mid);

    // Legend on top: answers, mistakes, level 5.
    int x = 8;
    // Each call draws one 14×10 swatch at x, vertically centred on the first text line, then its
    // text, and moves x past the text plus 16 pixels. For x = 8 the swatch spans 8 to 21 and its
    // text starts at 26.
    const auto legend = [&](const QColor& colour, const QString& text, bool isLine) {
        const QRect swatch(x, 6 + line / 2 - 5, 14, 10);
        if (isLine) {
            painter.setPen(QPen(colour, 3));
            painter.drawLine(swatch.left(), swatch.center().y(), swatch.right(), swatch.center().y());
        } else {
            painter.fillRect(swatch, colour);
        }
        painter.setPen(ink);
        painter.drawText(QPoint(swatch.right() + 5, 6 + metrics.ascent()), text);
        x = swatch.right() + 5 + metrics.horizontalAdvance(text) + 16;
    };
    legend(AnswerColour(), ProgressChartAnswers, false);
    legend(MistakeColour(), ProgressChartMistakes, false);
    legend(LevelFiveColour(), ProgressChartLevelFive, true);

    // The plot starts below two text lines: one for the legend and one kept free for the number
    // over the tallest bar. It stops one line plus 8 pixels above the bottom, leaving room for the
    // day labels.
    const QRect plot(8, 12 + 2 * line, width() - 16, height() - (12 + 2 * line) - line - 8);
    // With no days, or with a plot under 20 pixels, only the legend is painted.
    if (days_.empty() || plot.height() < 20)
        return;
    // Both maxima start at 1, so heightOf and the line's scale never divide by zero, and negative
    // (unknown) level-5 counts cannot lower the scale.
    int mostTurns = 1, mostLevelFive = 1;
    bool anyTurns = false;
    for (const auto& day : days_) {
        mostTurns = std::max(mostTurns, day.turns);
        mostLevelFive = std::max(mostLevelFive, day.levelFive);
        anyTurns = anyTurns || day.turns > 0;
    }
    painter.setPen(faint);
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());

    // Each day gets an equal slot, and its bar fills 60 % of it but never less than 4 pixels.
    // Example: a 544-pixel plot with 14 days gives slots of about 38.9 pixels and bars of 23.
    const double slot = static_cast<double>(plot.width()) / static_cast<double>(days_.size());
    const int barWidth = std::max(4, static_cast<int>(slot * 0.6));
    QPainterPath levelFive;
    bool started = false;
    std::vector<QPointF> points;
    for (std::size_t i = 0; i < days_.size(); ++i) {
        const DayPractice& day = days_[i];
        const double centre = plot.left() + slot * (static_cast<double>(i) + 0.5);
        const int left = static_cast<int>(centre) - barWidth / 2;
        // Answers and mistakes share one scale, the largest answer count. Example: with a plot 200
        // high and a maximum of 40, a day of 20 answers with 5 mistakes gets a bar of 100, split
        // into 75 blue above and 25 for mistakes below.
        const auto heightOf = [&](int count) {
            return static_cast<int>(static_cast<double>(plot.height()) * count / mostTurns);
        };
        if (day.turns > 0) {
            // max(1, …) keeps even one answer or one mistake visible as at least one pixel.
            const int all = std::max(1, heightOf(day.turns));
            const int wrong = day.mistakes > 0 ? std::max(1, heightOf(day.mistakes)) : 0;
            painter.fillRect(QRect(left, plot.bottom() - all + 1, barWidth, all - wrong), AnswerColour());
            if (wrong)
                painter.fillRect(QRect(left, plot.bottom() - wrong + 1, barWidth, wrong), MistakeColour());
            painter.setPen(ink);
            const QString number = QString::number(day.turns);
            // The count sits in a slot-wide box one line tall directly above the bar. For the
            // tallest bar, that box falls in the line kept free at the top of the plot.
            const QRect above(static_cast<int>(centre - slot / 2), plot.bottom() - all - line - 1,
                              static_cast<int>(slot), line);
            painter.drawText(above, Qt::AlignHCenter | Qt::AlignBottom, number);
            // The mistake count is written inside its part only when that part is at least a line
            // plus 2 pixels tall and the number is narrower than the bar.
            if (wrong && wrong >= line + 2 && metrics.horizontalAdvance(QString::number(day.mistakes)) < barWidth) {
                painter.setPen(TextColourOn(MistakeColour()));
                painter.drawText(QRect(left, plot.bottom() - wrong + 1, barWidth, wrong), Qt::AlignCenter,
                                 QString::number(day.mistakes));
            }
        }
        painter.setPen(ink);
        const QString label = DayLabel(day.day);
        // A label that fits its slot is always drawn. Otherwise only every other day is labelled,
        // with the parity of the last index, so today always keeps its label; the box spans two
        // slots to give the wider text room. With 14 days, the odd indices are labelled.
        if (metrics.horizontalAdvance(label) < slot - 2 || i % 2 == (days_.size() - 1) % 2)
            painter.drawText(QRect(static_cast<int>(centre - slot), plot.bottom() + 3, static_cast<int>(2 * slot), line),
                             Qt::AlignHCenter | Qt::AlignTop, label);
        if (day.levelFive >= 0) {
            // The line uses the upper part of the plot, above most bars' numbers.
            const double y = plot.bottom() - (plot.height() - line) * day.levelFive / static_cast<double>(mostLevelFive);
            // y scales the count to the plot height less one line, so the largest count sits about
            // one line below the plot's top.
            const QPointF point(centre, y);
            // Days with an unknown count add no point, so the path joins the known points on
            // either side with a straight segment.
            if (started)
                levelFive.lineTo(point);
            else
                levelFive.moveTo(point);
            started = true;
            points.push_back(point);
        }
    }
    // NoBrush keeps the open path from being filled as a shape.
    painter.setPen(QPen(LevelFiveColour(), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(levelFive);
    painter.setBrush(LevelFiveColour());
    for (const QPointF& point : points)
        painter.drawEllipse(point, 3.5, 3.5);
    if (!points.empty()) {
        // The last value beside its point, in the line's colour's ink.
        const QString number = QString::number(days_.back().levelFive);
        const QPointF& last = points.back();
        const int w = metrics.horizontalAdvance(number) + 8;
        // The box is centred on the last point but shifted left where it would run past the plot's
        // right edge. It sits a line plus 6 pixels above the point.
        const QRectF box(std::min(last.x() - w / 2.0, plot.right() - w + 0.0), last.y() - line - 6, w, line + 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(LevelFiveColour());
        painter.drawRoundedRect(box, 4, 4);
        painter.setPen(TextColourOn(LevelFiveColour()));
        painter.drawText(box, Qt::AlignCenter, number);
    }
    // anyTurns is false when every day has zero answers. The note is then centred in the plot,
    // kept off its bottom line and 20 pixels from each side.
    if (!anyTurns) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(plot.adjusted(20, 0, -20, -line), Qt::AlignCenter | Qt::TextWordWrap, ProgressChartNothingYet);
    }
}

}  // namespace qe
