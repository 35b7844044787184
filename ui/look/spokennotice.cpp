#include "ui/look/spokennotice.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace qe {

namespace {

constexpr const char* NoticeProperty = "qeSpokenNotice";

class Notification : public QAccessibleWidget {
public:
    explicit Notification(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Notification) {}
};

QAccessibleInterface* NotificationFactory(const QString&, QObject* object)
{
    if (object && object->isWidgetType() && object->property(NoticeProperty).isValid())
        return new Notification(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

SpokenNotice::SpokenNotice(const QString& name) : widget_(std::make_unique<QWidget>())
{
    static const bool installed = [] {
        QAccessible::installFactory(NotificationFactory);
        return true;
    }();
    (void)installed;
    // A window of its own, never shown: inside a window, screen readers
    // would read the whole window out with it.
    widget_->setObjectName(name);
    widget_->setProperty(NoticeProperty, true);
    widget_->setAttribute(Qt::WA_DontShowOnScreen);
    // An interface made before the property was set would be a plain one.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget_.get()))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

SpokenNotice::~SpokenNotice() = default;

void SpokenNotice::Tell(const QString& text)
{
    widget_->setAccessibleName(text);
    QAccessibleEvent shown(widget_.get(), QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

}  // namespace qe
