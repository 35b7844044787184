/*
 * Supplies the shared window font and centres a window on its screen's available area.
 */
#include "ui/look/windowlook.h"

#include <QGuiApplication>
#include <QScreen>

namespace qe {

QFont WindowFont()
{
    return WindowFont(11, false);
}

QFont WindowFont(int pixels, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void CentreOnScreen(QWidget& window)
{
    // A window not yet on a screen uses the primary one; with no screen at all, the window stays
    // where it is.
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

}  // namespace qe
