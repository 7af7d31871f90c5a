#pragma once
// The application object of the program. Failures that no handler caught end here and vanish:
// the user sees nothing, the window stays as its handler left it (handlers change their window
// only after the calls that can fail).
#include <QApplication>

namespace qz {

class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace qz
