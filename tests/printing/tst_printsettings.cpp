// TPrintSettings: the print options window's layout, its default choices
// when shown, its buttons and the font sample.
#include "ui/print/print.h"
#include "ui/print/printfontdialog.h"
#include "tests/support/controls.h"
#include "tests/support/testsupport.h"
#include "ui/engels/accessibility.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

using qe::TPrintSettings;

namespace {

QList<int> Selected(const QListWidget* list)
{
    QList<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            rows << i;
    return rows;
}

void Select(QListWidget* list, const QList<int>& rows)
{
    list->clearSelection();
    for (int row : rows)
        list->item(row)->setSelected(true);
}

// Runs `action` on the modal widget once `dialog`'s exec() has it up.
void WhenModal(std::function<void(QWidget*)> action)
{
    QTimer::singleShot(0, [action] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal != nullptr);
        action(modal);
    });
}

QFont Font(const QString& family, int points, bool bold = false)
{
    QFont font(family);
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

}  // namespace

class PrintSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void window();
    void controls_data();
    void controls();
    void labelsFitTheirText_data();
    void labelsFitTheirText();
    void tabOrder();
    void formShow_data();
    void formShow();
    void closing_data();
    void closing();
    void fontButton_data();
    void fontButton();
    void keysOnTheButtons_data();
    void keysOnTheButtons();
    void defaultPrintFont();
    void colourInTheFontStep_data();
    void colourInTheFontStep();

private:
    qe::PrintFontDialog* fontDialog_ = nullptr;
    TPrintSettings* settings_ = nullptr;
};

void PrintSettingsTest::init()
{
    fontDialog_ = new qe::PrintFontDialog;
    settings_ = new TPrintSettings(fontDialog_);
    // Named for screen readers as the program names it.
    qe::MakeAccessible(*settings_);
}

void PrintSettingsTest::cleanup()
{
    delete settings_;
    delete fontDialog_;
}

void PrintSettingsTest::window()
{
    QCOMPARE(settings_->windowTitle(), QStringLiteral("Print"));
    QCOMPARE(settings_->minimumSize(), QSize(249, 345));
    QCOMPARE(settings_->maximumSize(), QSize(249, 345));
    QVERIFY(settings_->pbOK->isDefault());
    QVERIFY(!settings_->pbCancel->isDefault());
    QCOMPARE(settings_->plNaam->buddy(), settings_->peNaam);
    QCOMPARE(settings_->plLes->buddy(), settings_->piLes);
    QCOMPARE(settings_->plLevels->buddy(), settings_->piLevels);
    for (const QListWidget* list : {settings_->piLes, settings_->piLevels}) {
        QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(Selected(list), QList<int>{});  // nothing selected until shown
        for (int i = 0; i < list->count(); ++i)
            QCOMPARE(list->item(i)->text(), QString::number(i + 1));
    }
    QCOMPARE(settings_->piLes->count(), 40);
    QCOMPARE(settings_->piLevels->count(), 5);
    QCOMPARE(settings_->peNaam->text(), QStringLiteral("Gebruiker"));
    QCOMPARE(settings_->NameText(), QStringLiteral("Gebruiker"));

    // The logo: held by the hidden image, a two-colour 463 x 102 bitmap.
    QVERIFY(settings_->iZandoroLogo->isHidden());
    QCOMPARE(settings_->LogoImage().size(), QSize(463, 102));
    QCOMPARE(settings_->LogoImage().depth(), 1);
    QCOMPARE(settings_->iZandoroLogo->pixmap().size(), QSize(463, 102));
}

void PrintSettingsTest::controls_data()
{
    QTest::addColumn<QString>("name");        // as a screen reader reads it; empty: found by its place
    QTest::addColumn<QString>("parentName");  // the same for the group or window it is in
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    QTest::newRow("options group") << "Print opties" << "Print" << QRect(8, 8, 233, 289) << "Print opties";
    QTest::newRow("name") << "Jouw naam" << "Print opties" << QRect(72, 16, 153, 21) << "Gebruiker";
    QTest::newRow("lessons") << "Lessen" << "Print opties" << QRect(72, 40, 153, 113) << "";
    QTest::newRow("levels") << "Levels" << "Print opties" << QRect(72, 160, 153, 73) << "";
    QTest::newRow("font") << "Lettertype kiezen" << "Print opties" << QRect(200, 240, 27, 17) << "...";
    QTest::newRow("OK") << "OK" << "Print" << QRect(8, 312, 81, 25) << "&OK";
    QTest::newRow("cancel") << "Annuleren" << "Print" << QRect(160, 312, 81, 25) << "&Annuleren";
    QTest::newRow("logo") << "" << "Print" << QRect(8, 352, 463, 102) << "";
}

void PrintSettingsTest::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    // The logo, an image without a name, is found by its place in the window.
    QWidget* widget = name.isEmpty() ? qe::test::At(settings_, geometry) : qe::test::Named(settings_, name);
    QVERIFY2(widget != nullptr, qPrintable(name));
    QCOMPARE(qe::test::AccessibleName(widget->parentWidget()), parentName);
    QCOMPARE(widget->geometry(), geometry);
    if (auto* button = qobject_cast<QPushButton*>(widget))
        QCOMPARE(button->text(), text);
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        QCOMPARE(edit->text(), text);
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        QCOMPARE(group->title(), text);
}

// Labels start where laid out and are at least as wide as laid out; a label
// whose text needs more room grows to the right, never clipping its text.
void PrintSettingsTest::labelsFitTheirText_data()
{
    QTest::addColumn<QRect>("laidOut");
    QTest::addColumn<QString>("text");

    QTest::newRow("name") << QRect(8, 16, 57, 13) << "Jouw &naam:";
    QTest::newRow("lessons") << QRect(8, 40, 37, 13) << "L&essen:";
    QTest::newRow("levels") << QRect(8, 160, 34, 13) << "&Levels:";
    QTest::newRow("font") << QRect(8, 240, 50, 13) << "Lettertype:";
    QTest::newRow("font sample") << QRect(72, 240, 69, 20) << "Voorbeeld";
}

void PrintSettingsTest::labelsFitTheirText()
{
    QFETCH(QRect, laidOut);
    QFETCH(QString, text);

    // The window fits its captions to their text by the time it shows.
    settings_->show();
    QVERIFY(QTest::qWaitForWindowExposed(settings_));
    // A label reads as its text.
    auto* label = qe::test::Named<QLabel>(settings_, QString(text).remove(QLatin1Char('&')));
    QVERIFY2(label != nullptr, qPrintable(text));
    QCOMPARE(label->parentWidget(), settings_->Groupp);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->pos(), laidOut.topLeft());
    QVERIFY(label->width() >= label->sizeHint().width());
    QVERIFY(label->height() >= label->fontMetrics().height());
    // Labels left of the controls stay clear of them.
    if (text != QLatin1String("Voorbeeld"))
        QVERIFY2(label->geometry().right() < 72, qPrintable(QString::number(label->geometry().right())));
}

void PrintSettingsTest::tabOrder()
{
    settings_->show();
    QList<QString> order;
    QWidget* widget = settings_->peNaam;
    for (int i = 0; i < 6; ++i) {
        order << qe::test::AccessibleName(widget);
        do
            widget = widget->nextInFocusChain();
        while (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisible());
    }
    QCOMPARE(order, (QList<QString>{"Jouw naam", "Lessen", "Levels", "Lettertype kiezen", "OK", "Annuleren"}));
    QCOMPARE(qe::test::AccessibleName(widget), QStringLiteral("Jouw naam"));
}

// Selections before the window is shown, and after it is shown.
void PrintSettingsTest::formShow_data()
{
    QTest::addColumn<QList<int>>("lessonsBefore");
    QTest::addColumn<QList<int>>("levelsBefore");
    QTest::addColumn<QList<int>>("lessonsShown");
    QTest::addColumn<QList<int>>("levelsShown");

    const QList<int> allLevels{0, 1, 2, 3, 4};
    QTest::newRow("nothing: lesson 1 and all levels")
        << QList<int>{} << QList<int>{} << QList<int>{0} << allLevels;
    QTest::newRow("user's choices stay") << QList<int>{4, 39} << QList<int>{2}
                                         << QList<int>{4, 39} << QList<int>{2};
    QTest::newRow("no lesson: lesson 1 again, levels stay")
        << QList<int>{} << QList<int>{1, 3} << QList<int>{0} << QList<int>{1, 3};
    QTest::newRow("no level: all levels again, lessons stay")
        << QList<int>{7} << QList<int>{} << QList<int>{7} << allLevels;
}

void PrintSettingsTest::formShow()
{
    QFETCH(QList<int>, lessonsBefore);
    QFETCH(QList<int>, levelsBefore);
    QFETCH(QList<int>, lessonsShown);
    QFETCH(QList<int>, levelsShown);

    // A first showing, closed with the defaults, then the user's changes.
    settings_->show();
    settings_->hide();
    Select(settings_->piLes, lessonsBefore);
    Select(settings_->piLevels, levelsBefore);

    settings_->show();
    QCOMPARE(Selected(settings_->piLes), lessonsShown);
    QCOMPARE(Selected(settings_->piLevels), levelsShown);
    for (int i = 0; i < 40; ++i)
        QCOMPARE(settings_->LessonSelected(i), lessonsShown.contains(i));
    for (int i = 0; i < 5; ++i)
        QCOMPARE(settings_->LevelSelected(i), levelsShown.contains(i));
    QVERIFY(!settings_->LessonSelected(40));
}

void PrintSettingsTest::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("Enter in the name field") << "enter" << int(QDialog::Accepted);
    QTest::newRow("OK button") << "ok" << int(QDialog::Accepted);
    QTest::newRow("Esc") << "esc" << int(QDialog::Rejected);
    QTest::newRow("Annuleren button") << "cancel" << int(QDialog::Rejected);
    QTest::newRow("Alt+A") << "alt-a" << int(QDialog::Rejected);
}

void PrintSettingsTest::closing()
{
    QFETCH(QString, how);
    QFETCH(int, result);

    bool ran = false;
    WhenModal([&](QWidget* modal) {
        ran = true;
        QCOMPARE(modal, settings_);
        settings_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(settings_));
        if (how == "enter") {
            settings_->peNaam->setFocus();
            QTest::keyClick(settings_->peNaam, Qt::Key_Return);
        } else if (how == "ok") {
            QTest::mouseClick(settings_->pbOK, Qt::LeftButton);
        } else if (how == "esc") {
            QTest::keyClick(settings_, Qt::Key_Escape);
        } else if (how == "cancel") {
            QTest::mouseClick(settings_->pbCancel, Qt::LeftButton);
        } else if (how == "alt-a") {
            // Through the window, as the keyboard does, so shortcuts apply.
            QTest::keyClick(settings_->windowHandle(), Qt::Key_A, Qt::AltModifier);
        }
        // An accelerator clicks its button a moment later.
        if (!QTest::qWaitFor([&] { return !settings_->isVisible(); }, 2000))
            settings_->done(-1);  // the action did not close the window
    });
    QCOMPARE(settings_->exec(), result);
    QVERIFY(ran);
}

void PrintSettingsTest::fontButton_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("OK takes the new font") << true;
    QTest::newRow("cancel keeps the font in force") << false;
}

void PrintSettingsTest::fontButton()
{
    QFETCH(bool, confirm);

    const QFont before = fontDialog_->currentFont();
    const QFont sampleBefore = settings_->stFont->font();
    const QFont browsed = Font(QStringLiteral("Liberation Serif"), 16, true);
    bool ran = false;
    WhenModal([&](QWidget* modal) {
        ran = true;
        QCOMPARE(modal, fontDialog_);
        fontDialog_->setCurrentFont(browsed);  // the user picks another font
        if (confirm)
            fontDialog_->accept();
        else
            fontDialog_->reject();
    });
    QTest::mouseClick(settings_->bFont, Qt::LeftButton);
    QVERIFY(ran);

    const QFont expected = confirm ? browsed : before;
    QCOMPARE(fontDialog_->currentFont().family(), expected.family());
    QCOMPARE(fontDialog_->currentFont().pointSize(), expected.pointSize());
    QCOMPARE(fontDialog_->currentFont().bold(), expected.bold());
    QCOMPARE(settings_->stFont->font().family(), expected.family());
    QCOMPARE(settings_->stFont->font().pointSize(), expected.pointSize());
    QCOMPARE(settings_->stFont->font().bold(), expected.bold());
    if (confirm)
        QVERIFY(settings_->stFont->font() != sampleBefore);
    // The sample sizes itself to its text.
    QCOMPARE(settings_->stFont->size(), settings_->stFont->sizeHint());
}

// Enter presses the focused button (OK when the focus is on no button), as
// everywhere in the program; Esc cancels whichever button has the focus.
void PrintSettingsTest::keysOnTheButtons_data()
{
    QTest::addColumn<QString>("button");  // as a screen reader reads it
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("outcome");  // "accepted", "rejected" or "font dialog"

    QTest::newRow("Enter on OK") << "OK" << int(Qt::Key_Return) << "accepted";
    QTest::newRow("Enter on Annuleren") << "Annuleren" << int(Qt::Key_Return) << "rejected";
    QTest::newRow("keypad Enter on Annuleren") << "Annuleren" << int(Qt::Key_Enter) << "rejected";
    QTest::newRow("Enter on ...") << "Lettertype kiezen" << int(Qt::Key_Return) << "font dialog";
    QTest::newRow("Esc on OK") << "OK" << int(Qt::Key_Escape) << "rejected";
    QTest::newRow("Esc on Annuleren") << "Annuleren" << int(Qt::Key_Escape) << "rejected";
    QTest::newRow("Esc on ...") << "Lettertype kiezen" << int(Qt::Key_Escape) << "rejected";
}

void PrintSettingsTest::keysOnTheButtons()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(QString, outcome);

    QString seen = "window stayed open";
    QWidget* focusBefore = nullptr;
    WhenModal([&](QWidget*) {
        settings_->activateWindow();
        if (QTest::qWaitForWindowActive(settings_)) {
            focusBefore = qe::test::Named<QPushButton>(settings_, button);
            focusBefore->setFocus(Qt::TabFocusReason);
            // The font dialog, should it open, reports and closes itself.
            QTimer::singleShot(0, settings_, [&] {
                if (QApplication::activeModalWidget() == fontDialog_) {
                    seen = "font dialog";
                    fontDialog_->reject();
                }
            });
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        }
        if (settings_->isVisible())
            settings_->done(-1);
    });
    const int result = settings_->exec();
    QVERIFY(focusBefore != nullptr);
    if (result == QDialog::Accepted)
        seen = "accepted";
    else if (result == QDialog::Rejected)
        seen = "rejected";
    QCOMPARE(seen, outcome);
}

// Until the user picks a font: Verdana's stand-in at 10 points in its regular
// face, and the font dialog shows that face selected.
void PrintSettingsTest::defaultPrintFont()
{
    const qe::PrintChoices choices = settings_->Choices();
    const QFontInfo face(choices.font);
    QCOMPARE(face.family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(face.pointSize(), 10);
    QCOMPARE(face.weight(), int(QFont::Normal));
    QCOMPARE(face.style(), QFont::StyleNormal);
    QCOMPARE(choices.colour, QColor(Qt::black));
    QCOMPARE(QFontInfo(fontDialog_->currentFont()).style(), QFont::StyleNormal);
    QCOMPARE(QFontInfo(fontDialog_->currentFont()).weight(), int(QFont::Normal));
    QCOMPARE(qe::RegularStyleName(QStringLiteral("DejaVu Sans")), QStringLiteral("Book"));
    QCOMPARE(qe::RegularStyleName(QStringLiteral("Liberation Serif")), QStringLiteral("Regular"));
}

// The colour is chosen in the font dialog beside underline and strike-out;
// the sample shows it and the printout gets it, unless the user cancels.
void PrintSettingsTest::colourInTheFontStep_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("OK takes the colour") << true;
    QTest::newRow("cancel keeps black") << false;
}

void PrintSettingsTest::colourInTheFontStep()
{
    QFETCH(bool, confirm);

    const QColor maroon(0x80, 0x00, 0x00);
    bool ran = false;
    WhenModal([&](QWidget* modal) {
        ran = true;
        QCOMPARE(modal, fontDialog_);
        QComboBox* colours = fontDialog_->colourBox;
        QVERIFY(colours->isVisible());
        // In the effects group, with the underline and strike-out boxes.
        QVERIFY(colours->parentWidget()->findChild<QCheckBox*>() != nullptr);
        QCOMPARE(colours->count(), 16);
        QCOMPARE(colours->currentText(), QStringLiteral("Zwart"));
        colours->setCurrentIndex(colours->findText(QStringLiteral("Kastanjebruin")));
        if (confirm)
            fontDialog_->accept();
        else
            fontDialog_->reject();
    });
    QTest::mouseClick(settings_->bFont, Qt::LeftButton);
    QVERIFY(ran);

    const QColor expected = confirm ? maroon : QColor(Qt::black);
    QCOMPARE(fontDialog_->Colour(), expected);
    QCOMPARE(settings_->Choices().colour, expected);
    QCOMPARE(settings_->stFont->palette().color(QPalette::WindowText), expected);
}

QE_TEST_MAIN(PrintSettingsTest)
#include "tst_printsettings.moc"
