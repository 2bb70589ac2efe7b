#pragma once
// Velmora's panels over other applications' windows: frameless, above every window, never taking
// the focus from the application in front, out of taskbars and never offered for grouping.
#include <functional>

class QRect;
class QWidget;

namespace corvane {

// Sets the panel's flags and hints; call before it is first shown. Without `takesPointer` every
// click, and every drag and drop, goes through it to the windows below.
void makeFloatingPanel(QWidget& panel, bool takesPointer);

// Puts a floating panel at `logical` (Qt's logical pixels). A window manager that maps a new
// window at a place of its own (fluxbox: the screen's corner) but takes later moves is asked once
// more, after the panel is shown there.
void placeFloatingPanel(QWidget& panel, const QRect& logical);

// Lends the keyboard to `window` (shown, and never given the focus). The X server grants it only
// to a window it shows, and not while another program holds it: asked again once the window is on
// screen and then until it is granted, for two seconds at most, while the window is up and
// `stillWanted`, when given, holds.
void grabKeyboardWhenGranted(QWidget& window, std::function<bool()> stillWanted = {});

}  // namespace corvane
