/*
 * Delivers each event through the failure guard, with no parent widget.
 */
#include "platform/application.h"

#include "platform/failureguard.h"

namespace qe {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    // Stays false if the guarded delivery does not complete.
    bool handled = false;
    Guarded(nullptr, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

}  // namespace qe
