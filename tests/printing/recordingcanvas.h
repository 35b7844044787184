// A PrintCanvas that records what is drawn where, with simple metrics: in a
// font of s points every character is s dots wide (s is also the average
// character width), text is 2s dots high and a character cell 2s + 5 dots,
// so the two heights can be told apart.
#pragma once

#include "printing/printcanvas.h"

#include <QList>

namespace qe::test {

struct DrawnText {
    int page;
    int x;
    int y;
    QString text;
    QFont font;
    QColor colour;
};

struct DrawnImage {
    int page;
    int x;
    int y;
    QSize size;
};

class RecordingCanvas : public PrintCanvas {
public:
    RecordingCanvas(int pageWidth, int pageHeight, QFont font = QFont())
        : pageWidth_(pageWidth), pageHeight_(pageHeight), font_(std::move(font))
    {
    }

    QFont Font() const override { return font_; }
    void SetFont(const QFont& font) override { font_ = font; }
    void SetColour(const QColor& colour) override { colour_ = colour; }
    QSize TextExtent(const QString& text) const override
    {
        return {Size() * static_cast<int>(text.size()), 2 * Size()};
    }
    int CharHeight() const override
    {
        charHeightFonts.append(font_);
        return 2 * Size() + 5;
    }
    int AverageCharWidth() const override { return Size(); }
    int PageWidth() const override { return pageWidth_; }
    int PageHeight() const override { return pageHeight_; }
    void DrawText(int x, int y, const QString& text) override
    {
        texts.append({page, x, y, text, font_, colour_});
    }
    void DrawImage(int x, int y, const QImage& image) override
    {
        images.append({page, x, y, image.size()});
    }
    void NewPage() override { ++page; }

    int page = 1;
    QList<DrawnText> texts;
    QList<DrawnImage> images;
    // The font in force at every question for the character height.
    mutable QList<QFont> charHeightFonts;

private:
    int Size() const { return qRound(font_.pointSizeF()); }

    int pageWidth_;
    int pageHeight_;
    QFont font_;
    QColor colour_{Qt::black};
};

inline QFont PointFont(int points)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(points);
    return font;
}

}  // namespace qe::test
