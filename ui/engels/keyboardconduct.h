#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace qe {

// The dialog keyboard of the main window beyond what Qt does by itself:
//  - the arrow keys move the focus within a group of controls (Right and Down
//    forward, Left and Up back, wrapping), also onto static texts that are no
//    tab stops, unless the focused control uses the arrows itself;
//  - on a button, check box, direction item or static text a letter typed
//    without Alt acts as the accelerator that marks it.
class KeyboardConduct : public QObject {
    Q_OBJECT
public:
    explicit KeyboardConduct(QWidget* window);

    // The controls of one group in their order; arrow keys cycle through them.
    void AddGroup(const QList<QWidget*>& controls);

    // Runs the accelerator that marks `letter` in the window: presses its
    // button, toggles its check box, or focuses the control its label names.
    bool TriggerAccelerator(QChar letter);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool MoveWithinGroup(QWidget* from, bool forward);

    QWidget* window_;
    QList<QList<QPointer<QWidget>>> groups_;
};

}  // namespace qe
