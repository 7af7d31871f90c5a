#pragma once
namespace qz {
// Starts the updater AutoUpdate.exe beside the program, in the program's folder, without
// arguments and without waiting. A missing updater starts nothing, silently.
void StartAutoUpdate();
}  // namespace qz
