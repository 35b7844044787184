/*
 * Steers the keyboard of one window through event filters on the controls given to AddGroup. A key
 * press on such a control with no modifier (the keypad flag aside) reaches eventFilter. An arrow
 * key there moves the focus along the control's group, and a printable letter on a button or label
 * goes to TriggerAccelerator. Groups hold guarded pointers, so a destroyed control leaves a null
 * entry that MoveWithinGroup skips. TriggerAccelerator searches the whole window: buttons first,
 * then labels with a buddy, then group boxes, and the first match wins.
 */
#include "ui/engels/keyboardconduct.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

namespace {

// Returns the lowered letter after the first single '&' in text, or a null QChar when there is
// none. A '&&' pair is an escaped ampersand and is skipped whole. Example: in "Save && &Quit" the
// pair at index 5 is skipped, then the '&' at 8 yields 'q'. A trailing '&' has no letter after it,
// and the bound i + 1 < size ends the loop before it.
QChar MnemonicOf(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) != QLatin1Char('&'))
            return text.at(i + 1).toLower();
        ++i;
    }
    return {};
}

// Controls on which a plain letter acts as an accelerator.
bool TakesPlainAccelerators(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLabel*>(widget);
}

// These controls consume arrow keys themselves, so on them eventFilter lets arrows pass instead of
// moving within the group.
bool UsesArrowKeys(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QRadioButton*>(widget);
}

}  // namespace

namespace qe {

KeyboardConduct::KeyboardConduct(QWidget* window) : QObject(window), window_(window) {}

void KeyboardConduct::AddGroup(const QList<QWidget*>& controls)
{
    QList<QPointer<QWidget>> group;
    for (QWidget* control : controls) {
        group.append(control);
        // Each control now reports its events here. A control listed in two groups moves only
        // within the first group that holds it, because MoveWithinGroup stops at the first match.
        control->installEventFilter(this);
    }
    groups_.append(group);
}

bool KeyboardConduct::TriggerAccelerator(QChar letter)
{
    letter = letter.toLower();
    // A text without a mark yields a null QChar, which never equals the printable letter that
    // eventFilter passes.
    const auto buttons = window_->findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons) {
        // A button whose accelerator was taken away (its letter belongs to
        // another control) keeps its underline but not the key.
        if (button->shortcut().isEmpty() || MnemonicOf(button->text()) != letter)
            continue;
        if (!button->isVisible() || !button->isEnabled())
            continue;
        // Check boxes and radio buttons get the focus before the click, so the focus lands on the
        // control that changed; plain buttons leave the focus where it was.
        if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
            button->setFocus(Qt::ShortcutFocusReason);
        button->click();
        return true;
    }
    const auto labels = window_->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        // A label acts only through its buddy, which receives the focus; nothing is clicked.
        if (label->buddy() && MnemonicOf(label->text()) == letter) {
            label->buddy()->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    const auto groups = window_->findChildren<QGroupBox*>();
    for (QGroupBox* group : groups) {
        if (MnemonicOf(group->title()) != letter)
            continue;
        // A group box's mark focuses its checked radio button. A box with none checked falls
        // through to the next box, and false comes back if nothing matched.
        const auto items = group->findChildren<QRadioButton*>();
        for (QRadioButton* item : items) {
            if (item->isChecked()) {
                item->setFocus(Qt::ShortcutFocusReason);
                return true;
            }
        }
    }
    return false;
}

bool KeyboardConduct::MoveWithinGroup(QWidget* from, bool forward)
{
    for (const auto& group : groups_) {
        const qsizetype at = group.indexOf(from);
        if (at < 0)
            continue;
        const qsizetype n = group.size();
        // Steps 1..n-1 visit every other control once, nearest first, so a group of one never
        // moves and a control in no group returns false.
        for (qsizetype step = 1; step < n; ++step) {
            // The double modulo keeps the index in 0..n-1 when moving back: with n = 4, at = 0 and
            // step 1 backward, (-1 % 4 + 4) % 4 = 3, the last control.
            QWidget* next = group.at(((forward ? at + step : at - step) % n + n) % n);
            // Null entries left by destroyed controls, and hidden or disabled controls, are passed
            // over.
            if (next && next->isVisible() && next->isEnabled()) {
                next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
        return false;
    }
    return false;
}

bool KeyboardConduct::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is dropped so that keypad arrows count as plain ones; Shift, Ctrl or Alt
    // leave the key to Qt.
    const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (!widget || modifiers != Qt::NoModifier)
        return false;

    switch (key->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Up:
        if (UsesArrowKeys(widget))
            return false;
        // Right and Down move forward, Left and Up back. When no control can take the focus, false
        // lets the key reach the control.
        return MoveWithinGroup(widget, key->key() == Qt::Key_Right || key->key() == Qt::Key_Down);
    default:
        break;
    }

    const QString text = key->text();
    // Only a single printable, non-space character counts, so Space still presses a focused
    // button. If no accelerator matches, false lets the letter through.
    if (text.size() == 1 && text.at(0).isPrint() && !text.at(0).isSpace() &&
        TakesPlainAccelerators(widget))
        return TriggerAccelerator(text.at(0));
    return false;
}

}  // namespace qe
