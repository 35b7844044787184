/*
 * Plays the desktop's default sound through Qt's application beep.
 */
#include "platform/beep.h"

#include <QApplication>

namespace qe {

void SystemBeep()
{
    QApplication::beep();
}

}  // namespace qe
