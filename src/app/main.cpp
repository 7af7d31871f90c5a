#include "GuardedApplication.h"
#include "ProgramEntry.h"

int main(int argc, char** argv) {
    qz::GuardedApplication app(argc, argv);
    return qz::runProgram(app);
}
