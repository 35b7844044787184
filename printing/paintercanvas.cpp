/*
 * Implements PrintCanvas by passing each call to a QPainter that the caller owns, which must stay
 * active for the canvas's lifetime. Font, colour and metrics come from the painter's current
 * state, so SetFont changes what TextExtent, CharHeight and DrawText use next.
 */
#include "printing/paintercanvas.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

namespace qe {

PainterCanvas::PainterCanvas(QPainter& painter) : painter_(painter) {}

QFont PainterCanvas::Font() const
{
    return painter_.font();
}

void PainterCanvas::SetFont(const QFont& font)
{
    painter_.setFont(font);
}

void PainterCanvas::SetColour(const QColor& colour)
{
    painter_.setPen(colour);
}

QSize PainterCanvas::TextExtent(const QString& text) const
{
    const QFontMetrics metrics = painter_.fontMetrics();
    // The width is the advance of the whole string; the height is the font's line height whatever
    // the characters are, so an empty string still measures one line tall.
    return {metrics.horizontalAdvance(text), metrics.height()};
}

int PainterCanvas::CharHeight() const
{
    return painter_.fontMetrics().height();
}

int PainterCanvas::AverageCharWidth() const
{
    return painter_.fontMetrics().averageCharWidth();
}

int PainterCanvas::PageWidth() const
{
    // Read from the device on every call, so it follows the page setup the printer has now.
    return painter_.device()->width();
}

int PainterCanvas::PageHeight() const
{
    return painter_.device()->height();
}

void PainterCanvas::DrawText(int x, int y, const QString& text)
{
    // QPainter draws text on its baseline; adding the ascent puts the top of the character cells
    // at y, as PrintCanvas requires.
    painter_.drawText(x, y + painter_.fontMetrics().ascent(), text);
}

void PainterCanvas::DrawImage(int x, int y, const QImage& image)
{
    painter_.drawImage(QPoint(x, y), image);
}

void PainterCanvas::NewPage()
{
    // What the spooler answers when a page ends is not checked: the printout
    // goes on as if it had succeeded.
    if (auto* pages = dynamic_cast<QPagedPaintDevice*>(painter_.device()))
        pages->newPage();
}

}  // namespace qe
