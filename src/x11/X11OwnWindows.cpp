/*
 * Applies EWMH hints and requests to the program's own windows over a connection it is given. The
 * constructor interns seven atoms in one batch, sending every request before reading any reply; an
 * atom whose reply fails becomes None. Windows the window manager has not yet taken get their
 * properties written directly, while managed windows are changed through client messages sent to
 * the root by send. Each public method flushes, so its requests leave at once.
 */
#include "x11/X11OwnWindows.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "x11/XConnection.h"

namespace corvane::x11 {
namespace {

constexpr std::uint32_t sourcePager = 2;  // the source indication every window manager we run on honours
// The EWMH _NET_WM_STATE action that adds the named states.
constexpr std::uint32_t stateAdd = 1;

class X11OwnWindows final : public OwnWindows {
public:
    // The root comes from the first screen in the connection's setup.
    explicit X11OwnWindows(xcb_connection_t* c) : c_(c), root_(xcb_setup_roots_iterator(xcb_get_setup(c)).data->root) {
        const std::array<const char*, 7> names{"_VELMORA_OWN_WINDOW",        "_NET_WM_STATE",    "_NET_WM_STATE_SKIP_TASKBAR",
                                               "_NET_WM_STATE_SKIP_PAGER",   "_NET_WM_DESKTOP",  "_NET_CURRENT_DESKTOP",
                                               "_NET_ACTIVE_WINDOW"};
        std::array<xcb_intern_atom_cookie_t, names.size()> cookies;
        for (std::size_t i = 0; i < names.size(); ++i)
            cookies[i] = xcb_intern_atom(c_, 0, std::uint16_t(std::strlen(names[i])), names[i]);
        for (std::size_t i = 0; i < names.size(); ++i) {
            Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c_, cookies[i], nullptr));
            atoms_[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        }
    }

    void markAsOwn(std::uint32_t window) override {
        const std::uint32_t one = 1;
        // Replaces any earlier value with a single 32-bit 1.
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, atom(own), XCB_ATOM_CARDINAL, 32, 1, &one);
        xcb_flush(c_);
    }

    // A window manager reads the property when it manages the window, and the toolkit merges its
    // own states into it on show; a managed window only changes through the message.
    void keepOutOfTaskbars(std::uint32_t window, bool managed) override {
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, atom(state), XCB_ATOM_ATOM, 0, 64), nullptr));
        std::vector<xcb_atom_t> states;
        if (reply && reply->format == 32) {
            const auto* begin = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
            states.assign(begin, begin + xcb_get_property_value_length(reply.get()) / 4);
        }
        for (xcb_atom_t skip : {atom(skipTaskbar), atom(skipPager)})
            if (std::find(states.begin(), states.end(), skip) == states.end()) states.push_back(skip);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, atom(state), XCB_ATOM_ATOM, 32, std::uint32_t(states.size()),
                            states.data());
        // Data: the add action, the two states, and the pager source.
        if (managed) send(window, atom(state), {stateAdd, atom(skipTaskbar), atom(skipPager), sourcePager, 0});
        xcb_flush(c_);
    }

    // A window manager reads _NET_WM_DESKTOP when it maps a window and drops it when the window is
    // withdrawn; a mapped window moves only through the message.
    void keepOnDesktop(std::uint32_t window, int desktop, bool managed) override {
        // A negative desktop becomes 0xFFFFFFFF, which EWMH reads as all desktops.
        const std::uint32_t number = desktop < 0 ? 0xFFFFFFFFu : std::uint32_t(desktop);
        if (managed)
            send(window, atom(wmDesktop), {number, sourcePager, 0, 0, 0});
        else
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, atom(wmDesktop), XCB_ATOM_CARDINAL, 32, 1, &number);
        xcb_flush(c_);
    }

    void presentOnCurrentDesktop(std::uint32_t window) override {
        Reply<xcb_get_property_reply_t> current(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, root_, atom(currentDesktop), XCB_ATOM_CARDINAL, 0, 1), nullptr));
        // The desktop move is sent only when the root holds exactly one 32-bit value; the
        // activation request below goes out either way.
        if (current && current->format == 32 && xcb_get_property_value_length(current.get()) == 4)
            send(window, atom(wmDesktop), {*static_cast<const std::uint32_t*>(xcb_get_property_value(current.get())), sourcePager, 0, 0, 0});
        send(window, atom(activeWindow), {sourcePager, XCB_CURRENT_TIME, 0, 0, 0});
        xcb_flush(c_);
    }

private:
    enum Name { own, state, skipTaskbar, skipPager, wmDesktop, currentDesktop, activeWindow };
    xcb_atom_t atom(Name name) const { return atoms_[name]; }

    // An EWMH request about `window`, sent to the root as the window manager expects it.
    void send(xcb_window_t window, xcb_atom_t type, std::array<std::uint32_t, 5> data) {
        // Zero-initialised, so every field not set below, including unused data words, goes out as
        // 0.
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = type;
        std::memcpy(event.data.data32, data.data(), sizeof(std::uint32_t) * data.size());
        // Not propagated; the substructure masks are what window managers select on the root to
        // receive these requests.
        xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    }

    xcb_connection_t* c_;
    xcb_window_t root_;
    std::array<xcb_atom_t, 7> atoms_{};
};

}  // namespace

std::unique_ptr<OwnWindows> ownWindowsOn(xcb_connection_t* connection) {
    // A connection that has already failed also yields nullptr.
    if (!connection || xcb_connection_has_error(connection)) return nullptr;
    return std::make_unique<X11OwnWindows>(connection);
}

}  // namespace corvane::x11
