// The dialog where the user picks the print font: Qt's font dialog with a
// colour choice in its effects, beside underline and strike-out, as the
// font dialog of the old platform had. The main window owns it; the print
// options window opens it and the printout takes its font and colour.
#pragma once

#include <QColor>
#include <QFontDialog>

class QComboBox;
class QLineEdit;

namespace qe {

// Verdana 10 points, regular: the print font until the user picks one. Verdana
// is not on Linux; DejaVu Sans, close in metrics, stands in.
QFont DefaultPrintFont();

// The name of the upright face of normal weight of `family` ("Regular",
// "Book", ...), empty when the family has none. A font given with that style
// name shows that face selected in the font dialog; without it the dialog
// falls back to the family's first style, which may be "Oblique".
QString RegularStyleName(const QString& family);

class PrintFontDialog : public QFontDialog {
    Q_OBJECT
public:
    explicit PrintFontDialog(QWidget* parent = nullptr);

    QColor Colour() const;
    // A colour outside the list is added to it.
    void SetColour(const QColor& colour);

    QComboBox* colourBox;  // "Kleur" in the effects group

private:
    void ShowColourInSample();

    QLineEdit* sample_ = nullptr;  // the dialog's own sample text
};

}  // namespace qe
