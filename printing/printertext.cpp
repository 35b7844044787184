/*
 * Lays text out on a PrintCanvas like a line printer. Write splits the text at control characters,
 * and OutText draws the runs between them, breaking runs that are too wide. NewLine, Tab and
 * NewPage move the position (x_, y_). Page starts are only counted in pendingPages_; FlushPages
 * turns them into canvas pages just before something is drawn.
 */
#include "printing/printertext.h"

namespace qe {

PrinterText::PrinterText(PrintCanvas& canvas) : canvas_(canvas) {}

void PrinterText::Write(const QString& text)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\t' && c != u'\n' && c != u'\f' && c != u'\r')
            continue;
        // The run before each control character is output first, even when empty; a carriage
        // return only ends the run.
        OutText(QStringView(text).mid(start, i - start));
        start = i + 1;
        if (c == u'\t')
            Tab();
        else if (c == u'\n')
            NewLine();
        else if (c == u'\f')
            NewPage();
    }
    // The rest after the last control character, or the whole text when there is none.
    OutText(QStringView(text).mid(start));
}

void PrinterText::WriteLine(const QString& text)
{
    Write(text);
    NewLine();
}

void PrinterText::DrawImage(int x, int y, const QImage& image)
{
    FlushPages();
    canvas_.DrawImage(x, y, image);
}

void PrinterText::OutText(QStringView text)
{
    while (!text.isEmpty()) {
        const int room = canvas_.PageWidth() - x_;
        qsizetype length = text.size();
        QSize extent = canvas_.TextExtent(text.toString());
        if (extent.width() > room) {
            // The longest beginning that fits: widths grow with the length.
            qsizetype fits = 0;
            qsizetype tooLong = text.size();
            // fits always fits and tooLong never does, so the loop ends with the longest fitting
            // prefix. With 10 characters of which 4 fit: (0,10)→(0,5)→(2,5)→(3,5)→(4,5).
            while (tooLong - fits > 1) {
                const qsizetype middle = fits + (tooLong - fits) / 2;
                if (canvas_.TextExtent(text.left(middle).toString()).width() <= room)
                    fits = middle;
                else
                    tooLong = middle;
            }
            // At the left edge at least one character goes on the line, or a
            // character wider than the page would never be printed.
            if (fits == 0 && x_ == 0)
                fits = 1;
            // Breaking after a high surrogate would split a character; step back one, or forward
            // past the pair when it is the only character.
            if (fits > 0 && fits < text.size() && text.at(fits - 1).isHighSurrogate())
                fits = fits > 1 ? fits - 1 : fits + 1;
            length = fits;
            extent = canvas_.TextExtent(text.left(length).toString());
        }
        // The tallest run sets the line height plus 2 dots; a later run raises it only if taller
        // than that sum.
        if (extent.height() > lineHeight_)
            lineHeight_ = extent.height() + 2;
        if (length > 0) {
            FlushPages();
            canvas_.DrawText(x_, y_, text.left(length).toString());
        }
        text = text.mid(length);
        if (!text.isEmpty())
            NewLine();
        else
            x_ += extent.width();
    }
}

void PrinterText::NewLine()
{
    x_ = 0;
    y_ += lineHeight_ == 0 ? canvas_.CharHeight() : lineHeight_;
    // Uses the height just advanced, before the reset. For example, with a page of 1000 and lines
    // of 50 a new page starts once y passes 900; after an empty line (0), only past 1000.
    if (y_ > canvas_.PageHeight() - 2 * lineHeight_)
        NewPage();
    lineHeight_ = 0;
}

void PrinterText::NewPage()
{
    x_ = 0;
    y_ = 0;
    ++page_;
    // Only counted here; the canvas page starts in FlushPages, so a final page with nothing on it
    // is never sent.
    ++pendingPages_;
}

void PrinterText::Tab()
{
    const int tabWidth = 8 * canvas_.AverageCharWidth();
    if (tabWidth <= 0)
        return;
    // With a tab width of 80: x 79 gives ((80)/80+1)*80 = 160, and x 78 gives 80.
    x_ = ((x_ + 1) / tabWidth + 1) * tabWidth;
    if (x_ > canvas_.PageWidth())
        NewLine();
}

void PrinterText::FlushPages()
{
    for (; pendingPages_ > 0; --pendingPages_)
        canvas_.NewPage();
}

}  // namespace qe
