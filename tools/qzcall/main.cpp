/*
 * Starts a Qt core application and returns QzCall::run's exit status for its command-line
 * arguments.
 */
#include "QzCall.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qzcall"));
    QStringList arguments = QCoreApplication::arguments();
    // Drops the program name, since run expects only the arguments after it.
    arguments.removeFirst();
    return qz::QzCall::run(arguments, stdout, stderr);
}
