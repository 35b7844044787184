// The application object: delivers every event inside the failure guard, so
// no failure ever crosses Qt's event loop.
#pragma once

#include <QApplication>

namespace qe {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace qe
