/*
 * Builds the print options dialog: a name field, a multi-select list of forty lessons and one of
 * five levels, a framed font sample with a button that opens the font dialog, and OK and Cancel
 * buttons. The font dialog is reached through a callable that may yield null, so each use asks for
 * it again and copes when there is none. Choices() reads the widgets as they stand at the call,
 * with the logo loaded at construction, and is meant to be read after exec() returns Accepted.
 * Every show refits the sample, fills in default selections where none are left, and centres the
 * window.
 */
#include "ui/print/print.h"

#include "platform/failureguard.h"
#include "platform/groupstyle.h"
#include "resources/images.h"
#include "ui/look/windowlook.h"
#include "ui/print/printfontdialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

namespace {

// "Verdana" stands in as DejaVu Sans, which has close metrics.
QFont SampleFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // A pixel size rather than a point size, so the sample keeps the same height on screens of any
    // resolution.
    font.setPixelSize(13);
    return font;
}

using qe::Make;

// A label as wide as its text needs, and no narrower than laid out. Give it
// its buddy first: only then does "&" mark the accelerator instead of showing.
QLabel* MakeLabel(QWidget* parent, const char* name, int left, int top, int width, int height,
                  const QString& text, QWidget* buddy = nullptr)
{
    auto* label = Make<QLabel>(parent, name, left, top, width, height);
    label->setText(text);
    label->setBuddy(buddy);
    // The laid-out width is only a floor: sizeHint already reflects the text set above, so a wider
    // text or window font widens the label instead of clipping it; a width of 37 with a hint of 45
    // gives 45.
    label->resize(std::max(width, label->sizeHint().width()), height);
    return label;
}

// Fills the list with the texts 1 to count, so row i shows number i + 1; LessonSelected and
// LevelSelected rely on that mapping of index to number.
QListWidget* MakeList(QWidget* parent, const char* name, int left, int top, int width, int height,
                      int count)
{
    auto* list = Make<QListWidget>(parent, name, left, top, width, height);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setUniformItemSizes(true);
    for (int i = 1; i <= count; ++i) {
        auto* item = new QListWidgetItem(QString::number(i), list);
        // A fixed 13-pixel row height; with uniform item sizes set above, the view takes every
        // row's size from its first.
        item->setSizeHint(QSize(0, 13));
    }
    return list;
}

}  // namespace

// Wraps the fixed pointer in a callable; a null pointer gives a callable that yields null, which
// Choices and bFontClick treat as having no font dialog.
TPrintSettings::TPrintSettings(qe::PrintFontDialog* fontDialog, QWidget* parent)
    : TPrintSettings(std::function<qe::PrintFontDialog*()>([fontDialog] { return fontDialog; }),
                     parent)
{
}

TPrintSettings::TPrintSettings(std::function<qe::PrintFontDialog*()> fontDialog,
                               QWidget* parent)
    : QDialog(parent), fontDialog_(std::move(fontDialog))
{
    Q_INIT_RESOURCE(print);
    setObjectName(QStringLiteral("PrintSettings"));
    setWindowTitle(QStringLiteral("Print"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(249, 345);
    setFont(qe::WindowFont());


    Groupp = Make<QGroupBox>(this, "Groupp", 8, 8, 233, 289);
    Groupp->setTitle(QStringLiteral("Print opties"));
    qe::SetCaptionOnFrame(Groupp);

    peNaam = Make<QLineEdit>(Groupp, "peNaam", 72, 16, 153, 21);
    peNaam->setText(QStringLiteral("Gebruiker"));
    // The edit is created before its label so the label can take it as buddy, which sends the
    // label's accelerator to the edit.
    plNaam = MakeLabel(Groupp, "plNaam", 8, 16, 57, 13, QStringLiteral("Jouw &naam:"), peNaam);

    piLes = MakeList(Groupp, "piLes", 72, 40, 153, 113, 40);
    plLes = MakeLabel(Groupp, "plLes", 8, 40, 37, 13, QStringLiteral("L&essen:"), piLes);

    piLevels = MakeList(Groupp, "piLevels", 72, 160, 153, 73, 5);
    plLevels = MakeLabel(Groupp, "plLevels", 8, 160, 34, 13, QStringLiteral("&Levels:"), piLevels);

    tFont = MakeLabel(Groupp, "tFont", 8, 240, 50, 13, QStringLiteral("Lettertype:"));
    stFont = Make<QLabel>(Groupp, "stFont", 72, 240, 69, 20);
    stFont->setText(QStringLiteral("Voorbeeld"));
    stFont->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    stFont->setFont(SampleFont());  // sized to its text when first shown

    bFont = Make<QPushButton>(Groupp, "bFont", 200, 240, 27, 17);
    bFont->setText(QStringLiteral("..."));

    pbOK = Make<QPushButton>(this, "pbOK", 8, 312, 81, 25);
    pbOK->setText(QStringLiteral("&OK"));
    pbOK->setIcon(qe::Glyph(QStringLiteral("ok")));
    pbCancel = Make<QPushButton>(this, "pbCancel", 160, 312, 81, 25);
    pbCancel->setText(QStringLiteral("&Annuleren"));
    pbCancel->setIcon(qe::Glyph(QStringLiteral("sluiten")));
    // Enter presses the focused button, and OK when the focus is elsewhere;
    // Esc cancels (QDialog).
    for (QPushButton* button : {bFont, pbOK, pbCancel})
        button->setAutoDefault(true);
    pbOK->setDefault(true);

    // Hidden, below the client area: it only holds the printout's logo.
    logo_ = QImage(QStringLiteral(":/print/logo.png"));
    // Sized to the image, at a y of 352, past the fixed height of 345; if the image did not load,
    // the label is empty and Choices passes on a null logo.
    iZandoroLogo = Make<QLabel>(this, "iZandoroLogo", 8, 352, logo_.width(), logo_.height());
    iZandoroLogo->setPixmap(QPixmap::fromImage(logo_));
    iZandoroLogo->hide();

    setTabOrder(peNaam, piLes);
    setTabOrder(piLes, piLevels);
    setTabOrder(piLevels, bFont);
    setTabOrder(bFont, pbOK);
    setTabOrder(pbOK, pbCancel);

    connect(bFont, &QPushButton::clicked, this, &TPrintSettings::bFontClick);
    connect(pbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(pbCancel, &QPushButton::clicked, this, &QDialog::reject);
}

qe::PrintChoices TPrintSettings::Choices() const
{
    qe::PrintChoices choices;
    choices.name = NameText();
    for (int n = 0; n < qe::LessonCount; ++n)
        choices.lessons[static_cast<std::size_t>(n)] = LessonSelected(n);
    for (int m = 0; m < qe::LevelCount; ++m)
        choices.levels[static_cast<std::size_t>(m)] = LevelSelected(m);
    choices.logo = logo_;
    // Asked for on every call, since the callable may build the dialog on first use; with none,
    // the default print font is used and the colour keeps the PrintChoices default.
    if (const qe::PrintFontDialog* dialog = fontDialog_ ? fontDialog_() : nullptr) {
        choices.font = dialog->currentFont();
        choices.colour = dialog->Colour();
    } else {
        choices.font = qe::DefaultPrintFont();
    }
    return choices;
}

QString TPrintSettings::NameText() const
{
    return peNaam->text();
}

bool TPrintSettings::LessonSelected(int index) const
{
    const QListWidgetItem* item = piLes->item(index);
    return item != nullptr && item->isSelected();
}

bool TPrintSettings::LevelSelected(int index) const
{
    const QListWidgetItem* item = piLevels->item(index);
    return item != nullptr && item->isSelected();
}

void TPrintSettings::showEvent(QShowEvent* event)
{
    FitSample();
    FormShow();
    // Centred on the desktop.
    qe::CentreOnScreen(*this);
    QDialog::showEvent(event);
}

void TPrintSettings::FormShow()
{
    // Only empty selections are filled, so the lessons and levels picked for the previous printout
    // stay as they were.
    if (piLes->selectedItems().isEmpty())
        piLes->item(0)->setSelected(true);
    if (piLevels->selectedItems().isEmpty())
        for (int i = 0; i < piLevels->count(); ++i)
            piLevels->item(i)->setSelected(true);
}

void TPrintSettings::bFontClick()
{
    qe::Guarded(this, [this] {
        qe::PrintFontDialog* dialog = fontDialog_ ? fontDialog_() : nullptr;
        if (dialog == nullptr)
            return;
        // The dialog keeps its font and colour unless the user confirms new ones.
        const QFont before = dialog->currentFont();
        const QColor colourBefore = dialog->Colour();
        // While the user browses, the font dialog's current font already follows the selection, so
        // a cancel must put back what was there before.
        if (dialog->exec() != QDialog::Accepted) {
            dialog->setCurrentFont(before);
            dialog->SetColour(colourBefore);
        }
        // Runs after either outcome, so the sample always shows the dialog's font and colour as
        // they now stand; a QLabel draws its text in WindowText.
        stFont->setFont(dialog->currentFont());
        QPalette palette = stFont->palette();
        palette.setColor(QPalette::WindowText, dialog->Colour());
        stFont->setPalette(palette);
        FitSample();
    });
}

void TPrintSettings::FitSample()
{
    // sizeHint follows the current font and the fixed text, so a larger font grows the frame to
    // the right of its fixed top-left corner.
    stFont->resize(stFont->sizeHint());
}
