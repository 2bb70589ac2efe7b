#pragma once
// Velmora's panels over other applications' windows: frameless, above every window, never taking
// the focus from the application in front, out of taskbars and never offered for grouping.
class QWidget;

namespace corvane {

// Sets the panel's flags and hints; call before it is first shown. Without `takesPointer` every
// click, and every drag and drop, goes through it to the windows below.
void makeFloatingPanel(QWidget& panel, bool takesPointer);

}  // namespace corvane
