// What a screen reader hears and what a pupil with low vision sees in the
// main window: Dutch names and descriptions for its controls, fields read as
// "caption: value", verdicts and notices announced, and the two coloured
// lines kept readable in light and dark palettes.
#pragma once

#include <QColor>
#include <QString>

class QLabel;
class TQuillexEn;

namespace qe {

// Names and describes the window's controls for assistive technology and
// keeps its coloured lines readable; called once the controls exist.
void MakeAccessible(TQuillexEn& window);

// Shows text in a status panel and has screen readers announce it, also when
// the same verdict comes twice in a row.
void SetAnnounced(QLabel* panel, const QString& text);

// WCAG's contrast ratio of two colours, 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// The wanted colour, or the nearest colour of its hue, lighter on a dark
// background and darker on a light one, whose contrast ratio against the
// background reaches the minimum.
QColor ReadableOn(const QColor& wanted, const QColor& background, double minimum = 4.5);

}  // namespace qe
