#include "GuardedApplication.h"
#include "ProgramEntry.h"
#include "StartupTrace.h"

int main(int argc, char** argv)
{
    qz::StartupTrace::mark("main-entered");
    qz::GuardedApplication app(argc, argv);
    qz::StartupTrace::mark("application-created");
    return qz::runProgram(app);
}
