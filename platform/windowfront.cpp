#include "platform/windowfront.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef QE_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace qe {

void BringWindowToFront(QWidget* window)
{
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
#ifdef QE_HAVE_XCB
    // Qt asks the X server for the focus with the time of the last event it
    // saw; where the focus has moved since and no window manager hands it
    // over, the server ignores that. Asking with the current time works.
    if (const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* connection = x11->connection();
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(window->winId()),
                            XCB_CURRENT_TIME);
        xcb_flush(connection);
    }
#endif
}

}  // namespace qe
