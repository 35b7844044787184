// The printer page as a PrintCanvas: a QPainter that is active on a QPrinter.
#pragma once

#include "printing/printcanvas.h"

class QPainter;

namespace qe {

class PainterCanvas : public PrintCanvas {
public:
    // painter: active on the printer (or any paint device with pages).
    explicit PainterCanvas(QPainter& painter);

    QFont Font() const override;
    void SetFont(const QFont& font) override;
    void SetColour(const QColor& colour) override;
    QSize TextExtent(const QString& text) const override;
    int CharHeight() const override;
    int AverageCharWidth() const override;
    int PageWidth() const override;
    int PageHeight() const override;
    void DrawText(int x, int y, const QString& text) override;
    void DrawImage(int x, int y, const QImage& image) override;
    void NewPage() override;

private:
    QPainter& painter_;
};

}  // namespace qe
