// The surface the printout draws on: a printer page in the program, a recorder
// in the tests. Positions and sizes are in printer dots; (0, 0) is the top-left
// corner of the printable area.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>

namespace qe {

class PrintCanvas {
public:
    virtual ~PrintCanvas() = default;

    // The canvas font. Text drawn and measured uses the font set last.
    virtual QFont Font() const = 0;
    virtual void SetFont(const QFont& font) = 0;
    // The colour of the text drawn from now on.
    virtual void SetColour(const QColor& colour) = 0;

    // Width and height of `text` in the current font.
    virtual QSize TextExtent(const QString& text) const = 0;
    // Height of a character cell of the current font.
    virtual int CharHeight() const = 0;
    virtual int AverageCharWidth() const = 0;

    // The printable area of a page.
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;

    // Draws `text` with the top of its character cells at y.
    virtual void DrawText(int x, int y, const QString& text) = 0;
    // Draws `image` unscaled: one image pixel per printer dot.
    virtual void DrawImage(int x, int y, const QImage& image) = 0;
    // Ends the page and starts the next one.
    virtual void NewPage() = 0;
};

}  // namespace qe
