/*
 * Extends Qt's widget-based font dialog with a combo box of sixteen named colours, each with a
 * swatch and its QColor as item data. The constructor searches the dialog's own children for the
 * effects group and the sample line edit, puts the colour choice in that group or at the dialog's
 * foot, and tints the sample whenever the colour changes. DefaultPrintFont and RegularStyleName
 * give the starting font with its upright face named.
 */
#include "ui/print/printfontdialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

namespace qe {

namespace {

// The sixteen colours of the old platform's font dialog, in its order.
struct NamedColour {
    const char* name;
    QRgb rgb;
};
// Their order is the combo's order; the first entry becomes current when it is added, so Colour()
// gives it until the user or SetColour picks another.
constexpr NamedColour Colours[] = {
    {"Zwart", 0x000000},      {"Kastanjebruin", 0x800000}, {"Groen", 0x008000},
    {"Olijfgroen", 0x808000}, {"Marineblauw", 0x000080},   {"Paars", 0x800080},
    {"Blauwgroen", 0x008080}, {"Grijs", 0x808080},         {"Zilver", 0xC0C0C0},
    {"Rood", 0xFF0000},       {"Limoen", 0x00FF00},        {"Geel", 0xFFFF00},
    {"Blauw", 0x0000FF},      {"Fuchsia", 0xFF00FF},       {"Aqua", 0x00FFFF},
    {"Wit", 0xFFFFFF},
};
const QString ColourCaption = QStringLiteral("&Kleur:");

QIcon Swatch(const QColor& colour)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(colour);
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    // A one-pixel pen draws a rectangle one pixel wider and taller than given, so the 16 by 12
    // rectangle is shrunk to keep the border inside the pixmap.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

// The group of the dialog that holds the underline and strike-out boxes.
QGroupBox* EffectsGroup(QFontDialog& dialog)
{
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>())
        if (group->findChild<QCheckBox*>() && qobject_cast<QBoxLayout*>(group->layout()))
            return group;
    return nullptr;
}

}  // namespace

QString RegularStyleName(const QString& family)
{
    const QStringList styles = QFontDatabase::styles(family);
    auto regular = [&family](const QString& style) {
        return !QFontDatabase::italic(family, style)
            && QFontDatabase::weight(family, style) == QFont::Normal;
    };
    // The usual names first: a family may also list condensed or other
    // faces of normal weight.
    for (const QString& name : {QStringLiteral("Regular"), QStringLiteral("Book"),
                                QStringLiteral("Normal"), QStringLiteral("Roman")})
        if (styles.contains(name) && regular(name))
            return name;
    for (const QString& style : styles)
        if (regular(style))
            return style;
    return {};
}

QFont DefaultPrintFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    font.setStyleName(RegularStyleName(font.family()));
    return font;
}

PrintFontDialog::PrintFontDialog(QWidget* parent) : QFontDialog(parent)
{
    // Only the widget-based dialog has the child widgets that the lines below search and extend.
    setOption(QFontDialog::DontUseNativeDialog);

    colourBox = new QComboBox(this);
    colourBox->setObjectName(QStringLiteral("colourBox"));
    for (const NamedColour& colour : Colours)
        colourBox->addItem(Swatch(QColor(colour.rgb)), QString::fromLatin1(colour.name),
                           QColor(colour.rgb));
    auto* caption = new QLabel(ColourCaption, this);
    caption->setBuddy(colourBox);

    // Under strike-out and underline, where the old dialog had it; at the
    // foot of the dialog should Qt's layout ever change.
    if (QGroupBox* effects = EffectsGroup(*this)) {
        colourBox->setParent(effects);
        caption->setParent(effects);
        auto* box = static_cast<QBoxLayout*>(effects->layout());
        box->addWidget(caption);
        box->addWidget(colourBox);
    } else if (auto* box = qobject_cast<QBoxLayout*>(layout())) {
        box->addWidget(caption);
        box->addWidget(colourBox);
    }

    for (QLineEdit* edit : findChildren<QLineEdit*>())
        if (qobject_cast<QGroupBox*>(edit->parentWidget()))
            sample_ = edit;

    connect(colourBox, &QComboBox::currentIndexChanged, this,
            &PrintFontDialog::ShowColourInSample);
    setCurrentFont(DefaultPrintFont());
    // The first colour was made current before the connection, so no signal fired; this call tints
    // the sample for it.
    ShowColourInSample();
}

QColor PrintFontDialog::Colour() const
{
    return colourBox->currentData().value<QColor>();
}

void PrintFontDialog::SetColour(const QColor& colour)
{
    int index = colourBox->findData(colour);
    if (index < 0) {
        // An unlisted colour is appended under its #rrggbb name, and findData finds it the next
        // time, so it is added only once.
        colourBox->addItem(Swatch(colour), colour.name(), colour);
        index = colourBox->count() - 1;
    }
    colourBox->setCurrentIndex(index);
}

void PrintFontDialog::ShowColourInSample()
{
    if (sample_ == nullptr)
        return;
    QPalette palette = sample_->palette();
    palette.setColor(QPalette::Text, Colour());
    sample_->setPalette(palette);
}

}  // namespace qe
