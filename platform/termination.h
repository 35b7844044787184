#pragma once

#include <functional>

class QObject;

namespace qe {

// SIGTERM, SIGHUP and SIGINT close the modal windows that are open (so that
// their own event loops end) and then call `end`, which must end the program
// without asking anything: a session that logs out must never wait for it.
// `context` owns the handling.
void EndOnTermination(QObject* context, std::function<void()> end);

}  // namespace qe
