#pragma once
// What Velmora's own top-level windows tell the X window manager and other Velmora processes,
// through the backend. Each call is a no-op when Qt does not run on X11 (offscreen in tests,
// Wayland). Call them once the window's flags are set.
#include <optional>

class QWidget;

namespace corvane {

// Marks the window with _VELMORA_OWN_WINDOW, so no Velmora process ever offers it for grouping.
void markAsOwnWindow(QWidget& window);

// Keeps the window out of taskbars and pagers, now and every time it is shown again.
void keepOutOfTaskbars(QWidget& window);

// Keeps the window on one virtual desktop (-1: every desktop; none: the one it is shown on), now
// and every time it is shown again, so the window manager shows it there only.
void keepOnDesktop(QWidget& window, std::optional<int> desktop);

// Brings a shown window to the virtual desktop the person is on and gives it the focus.
void presentOnCurrentDesktop(QWidget& window);

}  // namespace corvane
