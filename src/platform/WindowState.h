#pragma once

class QWidget;

namespace qz {

// Window-state operations that Qt does the same way on every desktop; shared by the platform
// implementations and the recording fake.

// True when the window is shown and is the application's active window.
bool IsActiveShownWindow(const QWidget* window);

// Sets or clears the stays-on-top hint. Changing window flags hides a window, so a window that was
// shown is shown again (in the state it had, e.g. maximised).
void ApplyStaysOnTop(QWidget* window, bool onTop);

}  // namespace qz
