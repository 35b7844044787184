// One lesson's bar: its pairs split by level, painted left to right from
// level 1 to level 5 with the number of pairs in each part. The colours are
// the Okabe-Ito palette, which stays apart for the common kinds of colour
// blindness; every part also carries its number, and the text on it is black
// or white, whichever stands out more, so the bar reads the same in a light
// and a dark desktop palette.
#pragma once

#include "store/levelcounts.h"

#include <QColor>
#include <QRect>

class QPainter;
class QPalette;

namespace qe {

QColor LevelColour(int levelIndex);  // 0 to 4
// Black or white, whichever has the higher contrast on `background`.
QColor TextColourOn(const QColor& background);
// The brush of a level whose file could not be read: hatched in `ink`.
void PaintUnreadable(QPainter& painter, const QRect& rect, const QColor& ink);

// Paints the bar of `counts` in `rect`. An empty lesson shows a dashed
// outline with "leeg"; an unreadable level a hatched part with "?".
void PaintLessonBar(QPainter& painter, const QRect& rect, const LessonCounts& counts, const QPalette& palette);

// The parts' widths in `width` pixels, in level order (0 for an empty level):
// every level with pairs, or unreadable, gets at least `minimum` pixels so
// that its number stays readable; the rest is shared by the numbers of pairs.
std::array<int, LevelCount> BarWidths(const LessonCounts& counts, int width, int minimum);

}  // namespace qe
