// Every event handler runs inside the failure guard: a failure leaves the
// handler and is shown in a message box captioned "Quillex Engels"; the
// program goes on running.
#pragma once

#include "platform/programtexts.h"

#include <QString>

#include <exception>
#include <stdexcept>
#include <utility>

class QWidget;

namespace qe {

// The message as shown: a full stop is added when the last character sorts
// after the full stop.
QString FailureText(const QString& message);

void ShowFailure(QWidget* parent, const QString& message);

// Tests install an observer that takes the shown text instead of a message box.
using FailureObserver = void (*)(const QString& shownText);
void SetFailureObserver(FailureObserver observer);

// A failure that the user is told about by other means (the lesson folder
// taken over by another computer): the guard shows nothing.
class SilentFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs handler; returns false when it failed (its failure has been shown).
template <typename Handler>
bool Guarded(QWidget* parent, Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (const SilentFailure&) {
    } catch (const std::exception& failure) {
        ShowFailure(parent, QString::fromUtf8(failure.what()));
    } catch (...) {
        ShowFailure(parent, QString(qe::FailureUnknown));
    }
    return false;
}

}  // namespace qe
