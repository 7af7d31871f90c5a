/*
 * Wraps every event delivery in a catch-all, so an escaping exception makes notify return false.
 */
#include "GuardedApplication.h"

namespace qz {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        return false;
    }
}

}  // namespace qz
