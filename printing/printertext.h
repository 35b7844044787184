// PrinterText: writes text to a canvas line by line, the way a printer text
// device lays it out.
//
// - Every line starts at the left edge of the printable area; the first one
//   at its top.
// - A line with text advances the position by the height of its text plus 2
//   dots; an empty line advances it by the character height of the font.
// - After a line with text, a new page begins once the position has passed the
//   page height less twice that line's height; after an empty line only once
//   it has passed the page height itself. The test comes after the line is
//   printed, so a line is always printed where the position stands.
// - A line wider than the page is broken after its longest beginning that
//   fits, even inside a word; the rest continues on the next line.
// - A tab moves right to the smallest multiple of eight average character
//   widths greater than the position plus one dot; beyond the right edge, a
//   new line begins.
// - A form feed starts a new page at its top-left corner.
//
// Font changes on the canvas apply to the text written after them.
//
// A page is only started on the canvas when something is drawn on it, so a
// printout whose last line fills a page does not end with a blank sheet.
#pragma once

#include "printing/printcanvas.h"

#include <QPoint>
#include <QString>
#include <QStringView>

namespace qe {

class PrinterText {
public:
    explicit PrinterText(PrintCanvas& canvas);

    PrintCanvas& Canvas() { return canvas_; }

    // Writes `text` at the position: tabs, form feeds and line feeds act as
    // above; carriage returns are ignored.
    void Write(const QString& text);
    // Writes `text`, then ends the line.
    void WriteLine(const QString& text = QString());
    // Draws an image on the current page, outside the line layout.
    void DrawImage(int x, int y, const QImage& image);

    QPoint Position() const { return {x_, y_}; }
    // Pages begun so far, counting the first.
    int Page() const { return page_; }

private:
    void OutText(QStringView text);
    void NewLine();
    void NewPage();
    void Tab();
    // Starts the pages that were begun but have nothing on them yet.
    void FlushPages();

    PrintCanvas& canvas_;
    int x_ = 0;
    int y_ = 0;
    // Height of the text on the current line plus 2; 0 while it holds none.
    int lineHeight_ = 0;
    int page_ = 1;
    int pendingPages_ = 0;
};

}  // namespace qe
