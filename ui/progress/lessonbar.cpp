/*
 * Paints one lesson's progress as a bar split into a part per level. BarWidths shares the width,
 * giving each shown level a floor and the rest in proportion to its pairs; PaintLessonBar then
 * walks the parts left to right, filling each with its level colour or, for an unreadable level,
 * hatching, and centres its number when it fits.
 */
#include "ui/progress/lessonbar.h"

#include "ui/engels/accessibility.h"
#include "ui/windowtexts.h"

#include <QPainter>
#include <QPalette>

namespace qe {

QColor LevelColour(int levelIndex)
{
    // Okabe-Ito: vermillion, orange, yellow, sky blue, bluish green.
    static const QColor colours[LevelCount] = {QColor(0xD5, 0x5E, 0x00), QColor(0xE6, 0x9F, 0x00),
                                               QColor(0xF0, 0xE4, 0x42), QColor(0x56, 0xB4, 0xE9),
                                               QColor(0x00, 0x9E, 0x73)};
    // levelIndex must lie in 0 to LevelCount - 1; the array is indexed without a check.
    return colours[levelIndex];
}

QColor TextColourOn(const QColor& background)
{
    return ContrastRatio(Qt::black, background) >= ContrastRatio(Qt::white, background) ? QColor(Qt::black)
                                                                                       : QColor(Qt::white);
}

void PaintUnreadable(QPainter& painter, const QRect& rect, const QColor& ink)
{
    // The hatch pattern paints only lines of ink, so the fill beneath shows between them.
    painter.fillRect(rect, QBrush(ink, Qt::BDiagPattern));
    painter.setPen(ink);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

std::array<int, LevelCount> BarWidths(const LessonCounts& counts, int width, int minimum)
{
    std::array<int, LevelCount> widths{};
    int shown = 0;
    for (std::size_t i = 0; i < widths.size(); ++i)
        shown += counts.pairs[i] > 0 || counts.unreadable[i];
    if (shown == 0 || width <= 0)
        return widths;
    // Caps the floor so the floors never exceed the width: a width of 50 with three shown levels
    // and a minimum of 40 gives 16 each.
    minimum = std::min(minimum, width / shown);
    const int spare = width - minimum * shown;
    const double total = counts.Total();
    int used = 0;
    int last = -1;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (counts.pairs[i] == 0 && !counts.unreadable[i])
            continue;
        // Width 100, minimum 10, pairs 1, 1, 1 and a Total of 3: spare is 70, each part gets 10 +
        // 23 = 33, used is 99, and the last part takes the spare pixel. With no total, each part
        // gets just the minimum.
        widths[i] = minimum + (total > 0 ? static_cast<int>(spare * (counts.pairs[i] / total)) : 0);
        used += widths[i];
        last = static_cast<int>(i);
    }
    // Rounding leaves a few pixels: the last part takes them, so that every
    // bar ends at the same place.
    widths[static_cast<std::size_t>(last)] += width - used;
    return widths;
}

void PaintLessonBar(QPainter& painter, const QRect& rect, const LessonCounts& counts, const QPalette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (counts.Empty()) {
        QPen dashed(palette.color(QPalette::Mid), 1, Qt::DashLine);
        painter.setPen(dashed);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        painter.setPen(palette.color(QPalette::PlaceholderText));
        painter.drawText(rect, Qt::AlignCenter, ProgressEmpty);
        painter.restore();
        return;
    }
    // Room for a four-digit count plus the 4 pixels of margin tested below, with 2 to spare.
    const int minimum = painter.fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 6;
    const auto widths = BarWidths(counts, rect.width(), minimum);
    int left = rect.left();
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (widths[i] == 0)
            continue;
        const QRect part(left, rect.top(), widths[i], rect.height());
        left += widths[i];
        // An unreadable level shows "?" alone, or its known count followed by "?", such as "12?".
        QString number = counts.unreadable[i] ? QStringLiteral("?") : QString::number(counts.pairs[i]);
        if (counts.unreadable[i] && counts.pairs[i] > 0)
            number = QString::number(counts.pairs[i]) + QLatin1Char('?');
        QColor ink;
        if (counts.unreadable[i]) {
            painter.fillRect(part, palette.color(QPalette::Base));
            PaintUnreadable(painter, part, palette.color(QPalette::Text));
            ink = palette.color(QPalette::Text);
        } else {
            painter.fillRect(part, LevelColour(static_cast<int>(i)));
            ink = TextColourOn(LevelColour(static_cast<int>(i)));
        }
        // A thin line between parts keeps neighbours apart in any palette.
        if (part.left() > rect.left()) {
            painter.setPen(palette.color(QPalette::Base));
            painter.drawLine(part.topLeft(), part.bottomLeft());
        }
        const int textWidth = painter.fontMetrics().horizontalAdvance(number);
        // A number that would not fit with 2 pixels on each side is left out rather than clipped.
        if (textWidth + 4 <= part.width()) {
            if (counts.unreadable[i]) {
                // The number on a plain patch, clear of the hatching.
                QRect patch(0, 0, textWidth + 4, painter.fontMetrics().height());
                patch.moveCenter(part.center());
                painter.fillRect(patch, palette.color(QPalette::Base));
            }
            painter.setPen(ink);
            painter.drawText(part, Qt::AlignCenter, number);
        }
    }
    painter.restore();
}

}  // namespace qe
