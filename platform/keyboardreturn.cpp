/*
 * An application-wide event filter watches every hide event; when a top-level dialog or plain
 * window other than the main window hides, it schedules a zero-delay timer that activates the
 * active modal widget, or else the main window. The filter's parent is the main window, so the
 * main window owns it.
 */
#include "platform/keyboardreturn.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace qe {

namespace {

class KeyboardReturn : public QObject {
public:
    explicit KeyboardReturn(QWidget* mainWindow) : QObject(mainWindow), mainWindow_(mainWindow) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched->isWidgetType()) {
            const auto* widget = static_cast<QWidget*>(watched);
            const Qt::WindowType type = widget->windowType();
            // Dialogs and windows, not drop-down lists, menus or tool tips.
            if (widget->isWindow() && widget != mainWindow_
                && (type == Qt::Dialog || type == Qt::Window))
                // Once the hidden window's own event loop has ended.
                QTimer::singleShot(0, this, &KeyboardReturn::Return);
        }
        // Returning false lets the hide event go on to its widget and to other filters.
        return false;
    }

private:
    void Return()
    {
        QWidget* below = QApplication::activeModalWidget();
        if (below == nullptr)
            below = mainWindow_;
        if (below != nullptr && below->isVisible() && !below->isActiveWindow())
            below->activateWindow();
    }

    // QPointer turns null once the main window is destroyed, which the null check in Return relies
    // on.
    QPointer<QWidget> mainWindow_;
};

}  // namespace

void ReturnKeyboardOnClose(QWidget* mainWindow)
{
    qApp->installEventFilter(new KeyboardReturn(mainWindow));
}

}  // namespace qe
