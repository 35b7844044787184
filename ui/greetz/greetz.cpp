#include "ui/greetz/greetz.h"

#include "platform/programtexts.h"
#include "resources/images.h"
#include "ui/look/windowlook.h"
#include "ui/windowtexts.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

#include <algorithm>

namespace {

// The window's face colour.
const QColor FaceColour(208, 217, 214);

// The classic named colours of the labels.
const QColor Red(255, 0, 0);
const QColor Green(0, 128, 0);
const QColor Grey(128, 128, 128);
const QColor Olive(128, 128, 0);
const QColor Navy(0, 0, 128);
const QColor Blue(0, 0, 255);
const QColor Teal(0, 128, 128);
const QColor Fuchsia(255, 0, 255);
const QColor Purple(128, 0, 128);
const QColor SeaBlue(0, 128, 192);

}  // namespace

TGreetings::TGreetings(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Greetings"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(qe::ApplicationTitle);
    setFixedSize(489, 209);
    setFont(qe::WindowFont());

    QPalette face = palette();
    face.setColor(QPalette::Window, FaceColour);
    setPalette(face);
    setAutoFillBackground(true);

    // A raised box around the whole window, under the labels: white edge at
    // the top and left, shadow at the bottom and right.
    bBevel = qe::Make<QFrame>(this, "bBevel", 0, 0, width(), height());
    bBevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bBevel->setLineWidth(1);
    QPalette bevel = bBevel->palette();
    bevel.setColor(QPalette::Light, Qt::white);
    bevel.setColor(QPalette::Dark, Grey);
    bBevel->setPalette(bevel);
    bBevel->setAttribute(Qt::WA_TransparentForMouseEvents);

    lGreetz1 = AddLabel("lGreetz1", qe::GreetingTo, 8, 8, 194, Red);
    lNaam1 = AddLabel("lNaam1", qe::GreetedSanne, 32, 48, 29, Green);
    lNaam2 = AddLabel("lNaam2", qe::GreetedJoep, 272, 48, 23, Grey);
    lNaam3 = AddLabel("lNaam3", qe::GreetedLotte, 144, 64, 28, Olive);
    lNaam4 = AddLabel("lNaam4", qe::GreetedJeroen, 384, 64, 39, Navy);
    lNaam5 = AddLabel("lNaam5", qe::GreetedBram, 200, 96, 23, Blue);
    lNaam6 = AddLabel("lNaam6", qe::GreetedFemke, 40, 104, 27, Teal);
    lNaam7 = AddLabel("lNaam7", qe::GreetedKiwi, 320, 104, 23, Fuchsia);
    lH5 = AddLabel("lH5", qe::GreetedRestOfHavo5, 56, 136, 131, Purple);
    Label1 = AddLabel("Label1",
                      qe::GreetedTeachersOfHavo5,
                      64, 152, 379, SeaBlue);

    bOK = qe::Make<QPushButton>(this, "bOK", 408, 176, 75, 25);
    bOK->setText(qe::ButtonOk);
    bOK->setIcon(qe::Glyph(QStringLiteral("ok")));
    bOK->setIconSize(QSize(16, 16));
    bOK->setDefault(true);
    bOK->setAutoDefault(true);
    connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
    bOK->setFocus();
}

QLabel* TGreetings::AddLabel(const char* name, const QString& text, int left, int top, int width,
                             const QColor& colour)
{
    // Widened to its text when first shown (FitLabels): measuring loads the
    // bold font, which the start of the program need not wait for.
    auto* label = qe::Make<QLabel>(this, name, left, top, width, 13);
    label->setText(text);
    QFont bold = font();
    bold.setBold(true);
    label->setFont(bold);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAutoFillBackground(false);
    // A press on a label is a press on the window's face.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

void TGreetings::FitLabels()
{
    // A label is as wide as its text, at least as wide as the layout says, so
    // that a wider font never clips a name.
    for (QLabel* label : findChildren<QLabel*>()) {
        const QSize text = label->sizeHint();
        label->resize(std::max(label->width(), text.width()), std::max(label->height(), text.height()));
    }
}

void TGreetings::showEvent(QShowEvent* event)
{
    if (!fitted_) {
        FitLabels();
        fitted_ = true;
    }
    QDialog::showEvent(event);
    previous_ = QApplication::activeWindow();
    if (previous_ == this)
        previous_ = nullptr;
    // Centred on the desktop, every time it is shown.
    qe::CentreOnScreen(*this);
    dragging_ = false;
}

void TGreetings::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Closed, it hands the keyboard back to the window it was opened from,
    // also where no window manager does that.
    if (previous_ != nullptr && previous_->isVisible())
        previous_->activateWindow();
    previous_ = nullptr;
}

void TGreetings::keyPressEvent(QKeyEvent* event)
{
    // OK is the cancel button as well: Esc closes the window with OK.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        bOK->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TGreetings::mousePressEvent(QMouseEvent* event)
{
    // A press anywhere on the face (a label, the bevel, the background) grabs
    // the window as if by its title bar.
    if (event->button() == Qt::LeftButton) {
        QWindow* window = windowHandle();
        if (window != nullptr && window->startSystemMove()) {
            dragging_ = false;
        } else {
            dragging_ = true;
            dragStartGlobal_ = event->globalPosition().toPoint();
            dragStartPos_ = pos();
        }
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void TGreetings::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
        move(dragStartPos_ + (event->globalPosition().toPoint() - dragStartGlobal_));
        event->accept();
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void TGreetings::mouseReleaseEvent(QMouseEvent* event)
{
    if (dragging_ && event->button() == Qt::LeftButton) {
        dragging_ = false;
        event->accept();
        return;
    }
    QDialog::mouseReleaseEvent(event);
}
