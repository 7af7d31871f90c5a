#pragma once
// The program's start: one running copy per desktop, the application's title, icon and Chinese
// standard texts, every window created once in a fixed order, the sign-in, the message loop.
#include <chrono>

class QApplication;

namespace qz {

// Application name and title, window icon, Qt's zh_CN texts (是/否/确定/取消), the program
// ending with its main window only.
void prepareApplication(QApplication& app);

// True when another copy runs; it has then told the user so.
bool refuseSecondCopy();

// Creates the windows in their order, registering each by its role; the main window signs the user in
// while it is being created.
void createWindows();
// Deletes them in reverse order and empties the window registry.
void destroyWindows();

// How long the end of the run waits for workers that were told to stop.
inline constexpr std::chrono::milliseconds kWorkerEndBound{3000};
// Stops every worker and waits for them (bounded); when some still run, ends the process at
// once with `exitCode`, so that no thread outlives main.
void endWorkers(int exitCode);

// The whole run: the exit code of the process.
int runProgram(QApplication& app);

}  // namespace qz
