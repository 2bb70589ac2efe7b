#include "FloatingPanel.h"

#include <QWidget>

#include "X11WindowHints.h"

namespace corvane {

void makeFloatingPanel(QWidget& panel, bool takesPointer) {
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
    if (!takesPointer) flags |= Qt::WindowTransparentForInput;
    panel.setWindowFlags(flags);
    panel.setAttribute(Qt::WA_ShowWithoutActivating);
    panel.setAttribute(Qt::WA_TransparentForMouseEvents, !takesPointer);
    markAsOwnWindow(panel);
    keepOutOfTaskbars(panel);
}

}  // namespace corvane
