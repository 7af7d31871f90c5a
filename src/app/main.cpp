/*
 * Marks the startup stages, creates the guarded application and applies the options, ending with 1
 * when the service address is bad, then runs the program.
 */
#include "GuardedApplication.h"
#include "ProgramEntry.h"
#include "ProgramOptions.h"
#include "StartupTrace.h"

int main(int argc, char** argv)
{
    qz::StartupTrace::mark("main-entered");
    qz::GuardedApplication app(argc, argv);
    qz::StartupTrace::mark("application-created");
    if (!qz::applyProgramOptions(QCoreApplication::arguments()))
        return 1;
    return qz::runProgram(app);
}
