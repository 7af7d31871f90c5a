#pragma once
// Placement and the open/close animations of the frameless windows.
class QWidget;

namespace qz {

// left = (screen width − window width) / 2, top likewise, truncating toward zero.
void centreOnScreen(QWidget* window);
// Opens the window maximised; called once, while the window is made. It is centred first at its
// design size, which is what a restore goes back to. The state holds under a window manager also
// when Qt replaces the window's native window after the first showing (as it does for a window
// that holds a web view).
void openMaximised(QWidget* window);
// Shows a window that may be minimised or behind others, keeping a maximised state.
void bringUp(QWidget* window);
// Grows the window from its centre to its size over `ms`; shows and activates it.
void animateOpen(QWidget* window, int ms);
// Shrinks the window toward its centre over `ms` and waits for the end; the window keeps its
// size afterwards so that showing it again starts from the same place.
void animateClose(QWidget* window, int ms);

}  // namespace qz
