#pragma once
// What the run is told before it starts: the command line (--service HOST[:PORT], --help,
// --version) over the configuration files (see ProgramConfig.h).
#include <QStringList>

namespace qz {

// Reads `arguments` (the program's name first) and the configuration files and applies them to
// the run. --help and --version answer and end the process, as does an unknown option. False,
// with the reason on standard error, when the service address given is no HOST[:PORT].
bool applyProgramOptions(const QStringList& arguments);

}  // namespace qz
