/*
 * Finds widgets as a screen reader user would: WidgetsIn gathers top and those of its descendants
 * that share top's window and pass a test, and Named keeps the single one of a class with a given
 * accessible name.
 */
#include "tests/support/controls.h"

#include <QAccessible>

namespace qe::test {

QString AccessibleName(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

QList<QWidget*> WidgetsIn(QWidget* top, const std::function<bool(QWidget*)>& match)
{
    QList<QWidget*> all = top->findChildren<QWidget*>();
    all.prepend(top);
    QList<QWidget*> found;
    for (QWidget* widget : all)
        if (widget->window() == top->window() && match(widget))
            found.push_back(widget);
    return found;
}

QWidget* Named(QWidget* top, const QString& name, const QMetaObject& kind)
{
    const auto found = WidgetsIn(top, [&](QWidget* widget) {
        return widget->metaObject()->inherits(&kind) && AccessibleName(widget) == name;
    });
    return found.size() == 1 ? found.front() : nullptr;
}

}  // namespace qe::test
