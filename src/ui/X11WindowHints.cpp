#include "X11WindowHints.h"

#include <xcb/xcb.h>

#include <QEvent>
#include <QGuiApplication>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace corvane {
namespace {

struct Native {
    xcb_connection_t* connection;
    xcb_window_t window;
};

std::optional<Native> native(QWidget& widget) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return std::nullopt;
    return Native{x11->connection(), xcb_window_t(widget.window()->winId())};
}

template <std::size_t N>
std::array<xcb_atom_t, N> atoms(xcb_connection_t* c, const std::array<const char*, N>& names) {
    std::array<xcb_intern_atom_cookie_t, N> cookies;
    for (std::size_t i = 0; i < N; ++i) cookies[i] = xcb_intern_atom(c, 0, uint16_t(strlen(names[i])), names[i]);
    std::array<xcb_atom_t, N> result{};
    for (std::size_t i = 0; i < N; ++i) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(xcb_intern_atom_reply(c, cookies[i], nullptr), free);
        result[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    return result;
}

std::optional<xcb_window_t> rootOf(const Native& n) {
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> reply(
        xcb_get_geometry_reply(n.connection, xcb_get_geometry(n.connection, n.window), nullptr), free);
    if (!reply) return std::nullopt;
    return reply->root;
}

// An EWMH request about `window`, sent to the root as the window manager expects it.
void sendToWindowManager(const Native& n, xcb_window_t root, xcb_atom_t type, std::array<uint32_t, 5> data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = n.window;
    event.type = type;
    for (std::size_t i = 0; i < data.size(); ++i) event.data.data32[i] = data[i];
    xcb_send_event(n.connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

constexpr uint32_t sourcePager = 2;  // the source indication every window manager we run on honours
constexpr uint32_t stateAdd = 1;

void writeSkipStates(QWidget& window, bool managed) {
    auto n = native(window);
    if (!n) return;
    const auto [state, skipTaskbar, skipPager] =
        atoms<3>(n->connection, {"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
    // A window manager reads the property when it manages the window, and Qt merges its own
    // states into it on show; a managed window only changes through the message.
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
        xcb_get_property_reply(n->connection,
                               xcb_get_property(n->connection, 0, n->window, state, XCB_ATOM_ATOM, 0, 64), nullptr),
        free);
    std::vector<xcb_atom_t> states;
    if (reply && reply->format == 32) {
        const auto* begin = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        states.assign(begin, begin + xcb_get_property_value_length(reply.get()) / 4);
    }
    for (xcb_atom_t skip : {skipTaskbar, skipPager})
        if (std::find(states.begin(), states.end(), skip) == states.end()) states.push_back(skip);
    xcb_change_property(n->connection, XCB_PROP_MODE_REPLACE, n->window, state, XCB_ATOM_ATOM, 32,
                        uint32_t(states.size()), states.data());
    if (managed)
        if (auto root = rootOf(*n))
            sendToWindowManager(*n, *root, state, {stateAdd, skipTaskbar, skipPager, sourcePager, 0});
    xcb_flush(n->connection);
}

// Window managers erase _NET_WM_STATE when a window is withdrawn, so a hidden window loses the
// states; Qt sends the show event before it maps the window again.
class SkipStatesOnShow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) writeSkipStates(*static_cast<QWidget*>(watched), false);
        return false;
    }
};

constexpr const char* desktopProperty = "velmoraDesktop";
constexpr const char* desktopWatchedProperty = "velmoraDesktopWatched";

// The desktop a window is kept on, as EWMH numbers it.
std::optional<uint32_t> keptDesktop(const QWidget& window) {
    const QVariant kept = window.property(desktopProperty);
    if (!kept.isValid()) return std::nullopt;
    const int desktop = kept.toInt();
    return desktop < 0 ? 0xFFFFFFFFu : uint32_t(desktop);
}

// A window manager reads _NET_WM_DESKTOP when it maps a window and drops it when the window is
// withdrawn; a mapped window moves only through the message.
void writeDesktop(QWidget& window, bool managed) {
    auto n = native(window);
    const auto desktop = keptDesktop(window);
    if (!n || !desktop) return;
    const auto [wmDesktop] = atoms<1>(n->connection, {"_NET_WM_DESKTOP"});
    if (managed) {
        if (auto root = rootOf(*n)) sendToWindowManager(*n, *root, wmDesktop, {*desktop, sourcePager, 0, 0, 0});
    } else {
        xcb_change_property(n->connection, XCB_PROP_MODE_REPLACE, n->window, wmDesktop, XCB_ATOM_CARDINAL, 32, 1, &*desktop);
    }
    xcb_flush(n->connection);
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
    if (!native(top)) return;
    if (!top.property(desktopWatchedProperty).toBool()) {
        top.installEventFilter(new DesktopOnShow(&top));
        top.setProperty(desktopWatchedProperty, true);
    }
    top.setProperty(desktopProperty, desktop ? QVariant(*desktop) : QVariant());
    if (top.isVisible()) writeDesktop(top, true);
}

void markAsOwnWindow(QWidget& window) {
    auto n = native(window);
    if (!n) return;
    const auto [own] = atoms<1>(n->connection, {"_VELMORA_OWN_WINDOW"});
    const uint32_t one = 1;
    xcb_change_property(n->connection, XCB_PROP_MODE_REPLACE, n->window, own, XCB_ATOM_CARDINAL, 32, 1, &one);
    xcb_flush(n->connection);
}

void keepOutOfTaskbars(QWidget& window) {
    if (!native(window)) return;
    window.window()->installEventFilter(new SkipStatesOnShow(window.window()));
    writeSkipStates(window, window.isVisible());
}

void presentOnCurrentDesktop(QWidget& window) {
    auto n = native(window);
    if (!n) return;
    auto root = rootOf(*n);
    if (!root) return;
    const auto [currentDesktop, wmDesktop, activeWindow] =
        atoms<3>(n->connection, {"_NET_CURRENT_DESKTOP", "_NET_WM_DESKTOP", "_NET_ACTIVE_WINDOW"});
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> current(
        xcb_get_property_reply(n->connection,
                               xcb_get_property(n->connection, 0, *root, currentDesktop, XCB_ATOM_CARDINAL, 0, 1),
                               nullptr),
        free);
    if (current && current->format == 32 && xcb_get_property_value_length(current.get()) == 4) {
        const uint32_t desktop = *static_cast<const uint32_t*>(xcb_get_property_value(current.get()));
        sendToWindowManager(*n, *root, wmDesktop, {desktop, sourcePager, 0, 0, 0});
    }
    sendToWindowManager(*n, *root, activeWindow, {sourcePager, XCB_CURRENT_TIME, 0, 0, 0});
    xcb_flush(n->connection);
}

}  // namespace corvane
