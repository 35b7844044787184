// The look the program's three windows share: the font their fixed layouts
// were drawn for, controls placed by name and geometry, and centring on the
// desktop.
#pragma once

#include <QFont>
#include <QLatin1String>
#include <QWidget>

namespace qe {

// "MS Sans Serif" does not exist here; Liberation Sans has close metrics
// (DejaVu Sans where it is not installed), 11 pixels high.
QFont WindowFont();

// The window font at another height, bold or not.
QFont WindowFont(int pixels, bool bold);

// A control of the fixed layout: object name = control name, geometry as laid out.
template <typename Widget>
Widget* Make(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

// Moves `window` so that its frame is centred on the free area of its screen.
void CentreOnScreen(QWidget& window);

}  // namespace qe
