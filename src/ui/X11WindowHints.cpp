#include "X11WindowHints.h"

#include <QEvent>
#include <QGuiApplication>
#include <QVariant>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "platform/OwnWindows.h"
#include "x11/X11OwnWindows.h"

namespace corvane {
namespace {

// The backend on Qt's own X connection, so its requests follow the window's creation; none when
// Qt runs without X.
OwnWindows* backend() {
    static const std::unique_ptr<OwnWindows> windows = []() -> std::unique_ptr<OwnWindows> {
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        return x11 ? x11::ownWindowsOn(x11->connection()) : nullptr;
    }();
    return windows.get();
}

std::uint32_t number(QWidget& widget) { return std::uint32_t(widget.window()->winId()); }

// Window managers erase _NET_WM_STATE when a window is withdrawn, so a hidden window loses the
// states; Qt sends the show event before it maps the window again.
class SkipStatesOnShow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) backend()->keepOutOfTaskbars(number(*static_cast<QWidget*>(watched)), false);
        return false;
    }
};

constexpr const char* desktopProperty = "velmoraDesktop";
constexpr const char* desktopWatchedProperty = "velmoraDesktopWatched";

// The desktop is forgotten when the window is withdrawn: written again on every show.
void writeDesktop(QWidget& window, bool managed) {
    const QVariant kept = window.property(desktopProperty);
    if (kept.isValid()) backend()->keepOnDesktop(number(window), kept.toInt(), managed);
}

class DesktopOnShow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) writeDesktop(*static_cast<QWidget*>(watched), false);
        return false;
    }
};

}  // namespace

void keepOnDesktop(QWidget& window, std::optional<int> desktop) {
    QWidget& top = *window.window();
    if (!backend()) return;
    if (!top.property(desktopWatchedProperty).toBool()) {
        top.installEventFilter(new DesktopOnShow(&top));
        top.setProperty(desktopWatchedProperty, true);
    }
    top.setProperty(desktopProperty, desktop ? QVariant(*desktop) : QVariant());
    if (top.isVisible()) writeDesktop(top, true);
}

void markAsOwnWindow(QWidget& window) {
    if (auto* b = backend()) b->markAsOwn(number(window));
}

void keepOutOfTaskbars(QWidget& window) {
    auto* b = backend();
    if (!b) return;
    window.window()->installEventFilter(new SkipStatesOnShow(window.window()));
    b->keepOutOfTaskbars(number(window), window.isVisible());
}

void presentOnCurrentDesktop(QWidget& window) {
    if (auto* b = backend()) b->presentOnCurrentDesktop(number(window));
}

}  // namespace corvane
