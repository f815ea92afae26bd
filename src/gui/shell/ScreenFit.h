#pragma once

#include <QRect>

class QWidget;

namespace ombrelta::gui {

// The frame rectangle moved, and made smaller where it is larger than the room, so that it
// lies wholly in `available` (a screen's free area): as close to where it was as the room
// allows, its size kept where it fits.
QRect FitInto(const QRect& frame, const QRect& available);

// Fits a top-level window, with the frame the window system puts around it, into the free area
// of the screen it opens on (the one under its middle), now.
void FitOnScreen(QWidget* window);

// Keeps a top-level window wholly on the screen it opens on: FitOnScreen each time it is shown,
// and again once the window system has put its frame around it, which on some desktops comes
// only after the window shows (a title bar then pushes the window's foot below the screen's
// edge). Where the user moves it later is theirs.
void KeepOnScreen(QWidget* window);

}  // namespace ombrelta::gui
