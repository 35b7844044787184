/*
 * Reports a failure message, ending it with a period, either to an installed observer or in a
 * modal critical message box.
 */
#include "platform/failureguard.h"

#include "platform/programtexts.h"

#include <QApplication>
#include <QMessageBox>

namespace qe {

QString FailureText(const QString& message)
{
    // Only a last character above '.' in UTF-16 order gets a period: "Disk full" becomes "Disk
    // full.", while endings such as '.', '!' or ')' stay.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

namespace {
FailureObserver failureObserver = nullptr;
}

void SetFailureObserver(FailureObserver observer)
{
    failureObserver = observer;
}

void ShowFailure(QWidget* parent, const QString& message)
{
    // With an observer set, no box is shown.
    if (failureObserver) {
        failureObserver(FailureText(message));
        return;
    }
    QMessageBox box(QMessageBox::Critical, ApplicationTitle, FailureText(message),
                    QMessageBox::Ok, parent ? parent : QApplication::activeWindow());
    box.setObjectName(QStringLiteral("failureMessage"));
    box.exec();
}

}  // namespace qe
