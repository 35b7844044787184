// Finding a window's controls as its user does: by the name a screen reader
// reads out, or by their place on screen. Never by object names, which are
// the program's own business.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

namespace qe::test {

// What a screen reader reads as the widget's name.
QString AccessibleName(QWidget* widget);

// Every widget of `top`'s window (top included) for which `match` holds.
QList<QWidget*> WidgetsIn(QWidget* top, const std::function<bool(QWidget*)>& match);

// The one widget of `kind` in `top` that a screen reader names `name`;
// nullptr when there is none, or more than one.
QWidget* Named(QWidget* top, const QString& name, const QMetaObject& kind);

template <typename T = QWidget>
T* Named(QWidget* top, const QString& name)
{
    return static_cast<T*>(Named(top, name, T::staticMetaObject));
}

// The one widget of kind T in `window` at `place` in `window`'s coordinates;
// with a point, the one whose top left corner is there. nullptr when there
// is none, or more than one.
template <typename T = QWidget>
T* At(QWidget* window, const QRect& place)
{
    const auto found = WidgetsIn(window, [&](QWidget* widget) {
        return widget != window && qobject_cast<T*>(widget) &&
               QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()) == place;
    });
    return found.size() == 1 ? qobject_cast<T*>(found.front()) : nullptr;
}

template <typename T = QWidget>
T* At(QWidget* window, const QPoint& topLeft)
{
    const auto found = WidgetsIn(window, [&](QWidget* widget) {
        return widget != window && qobject_cast<T*>(widget) && widget->mapTo(window, QPoint(0, 0)) == topLeft;
    });
    return found.size() == 1 ? qobject_cast<T*>(found.front()) : nullptr;
}

// The widget of kind T right below `above` in the same parent: the nearest
// whose top is under `above`'s bottom and that overlaps it sideways.
template <typename T = QWidget>
T* Below(QWidget* above)
{
    T* nearest = nullptr;
    for (QWidget* widget : WidgetsIn(above->parentWidget(), [&](QWidget* candidate) {
             return candidate->parentWidget() == above->parentWidget() && qobject_cast<T*>(candidate) &&
                    candidate->y() > above->geometry().bottom() &&
                    candidate->x() <= above->geometry().right() && candidate->geometry().right() >= above->x();
         }))
        if (!nearest || widget->y() < nearest->y())
            nearest = qobject_cast<T*>(widget);
    return nearest;
}

}  // namespace qe::test
