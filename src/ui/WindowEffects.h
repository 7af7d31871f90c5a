#pragma once
// Placement and the open/close animations of the frameless windows.
class QWidget;

namespace qz {

// left = (screen width − window width) / 2, top likewise, truncating toward zero.
void centreOnScreen(QWidget* window);
// Shows a window that may be minimised or behind others, keeping a maximised state.
void bringUp(QWidget* window);
// Grows the window from its centre to its size over `ms`; shows and activates it.
void animateOpen(QWidget* window, int ms);
// Shrinks the window toward its centre over `ms` and waits for the end; the window keeps its
// size afterwards so that showing it again starts from the same place.
void animateClose(QWidget* window, int ms);

}  // namespace qz
