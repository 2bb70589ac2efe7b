#pragma once
// The one xcb connection of the backend: atoms, extension support, typed property replies and
// the client messages the window manager understands. Nothing outside src/x11 sees this header.
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace corvane::x11 {

#define CORVANE_X11_ATOMS(X)                                                                                     \
    X(UTF8_STRING) X(COMPOUND_TEXT) X(WM_STATE) X(WM_CHANGE_STATE) X(WM_PROTOCOLS) X(WM_DELETE_WINDOW) X(WM_TAKE_FOCUS)          \
    X(_NET_SUPPORTED) X(_NET_SUPPORTING_WM_CHECK) X(_NET_CLIENT_LIST) X(_NET_CLIENT_LIST_STACKING) X(_NET_ACTIVE_WINDOW)           \
    X(_NET_CURRENT_DESKTOP) X(_NET_WORKAREA) X(_NET_WM_NAME) X(_NET_WM_PID) X(_NET_WM_WINDOW_TYPE) X(_NET_WM_STATE)                \
    X(_NET_WM_DESKTOP) X(_NET_FRAME_EXTENTS) X(_GTK_FRAME_EXTENTS) X(_GTK_APPLICATION_ID)                        \
    X(_KDE_NET_WM_DESKTOP_FILE) X(_NET_WM_STRUT) X(_NET_WM_STRUT_PARTIAL) X(_NET_WM_ICON)                         \
    X(_NET_MOVERESIZE_WINDOW) X(_NET_CLOSE_WINDOW) X(_NET_WM_WINDOW_TYPE_NORMAL) X(_NET_WM_WINDOW_TYPE_DIALOG)   \
    X(_NET_WM_WINDOW_TYPE_UTILITY) X(_NET_WM_WINDOW_TYPE_TOOLBAR) X(_NET_WM_WINDOW_TYPE_MENU)                    \
    X(_NET_WM_WINDOW_TYPE_SPLASH) X(_NET_WM_WINDOW_TYPE_DOCK) X(_NET_WM_WINDOW_TYPE_DESKTOP)                     \
    X(_NET_WM_WINDOW_TYPE_NOTIFICATION) X(_NET_WM_STATE_HIDDEN) X(_NET_WM_STATE_MODAL)                           \
    X(_NET_WM_STATE_SKIP_TASKBAR) X(_NET_WM_STATE_MAXIMIZED_VERT) X(_NET_WM_STATE_MAXIMIZED_HORZ)              \
    X(_NET_WM_STATE_FULLSCREEN)                                                                                  \
    X(_VELMORA_OWN_WINDOW)

struct Atoms {
#define CORVANE_X11_ATOM_FIELD(name) xcb_atom_t name = XCB_ATOM_NONE;
    CORVANE_X11_ATOMS(CORVANE_X11_ATOM_FIELD)
#undef CORVANE_X11_ATOM_FIELD
};

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// One property as read: absent when the window had none (or held another format than asked).
class Property {
public:
    explicit Property(Reply<xcb_get_property_reply_t> reply) : reply_(std::move(reply)) {}
    bool exists() const { return reply_ && reply_->type != XCB_ATOM_NONE; }
    xcb_atom_t type() const { return reply_ ? reply_->type : xcb_atom_t(XCB_ATOM_NONE); }
    std::span<const std::uint32_t> cardinals() const;  // empty unless format 32
    std::span<const std::uint8_t> bytes() const;       // empty unless format 8
    bool truncated() const { return reply_ && reply_->bytes_after > 0; }

private:
    Reply<xcb_get_property_reply_t> reply_;
};

class XConnection {
public:
    // Opens the display (nullptr: $DISPLAY) and interns the atoms; nullptr with `error` on failure.
    static std::unique_ptr<XConnection> open(const char* displayName, std::string& error);
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    xcb_connection_t* get() const { return c_; }
    xcb_window_t root() const { return root_; }
    // As it was opened: "" for $DISPLAY.
    const std::string& displayName() const { return displayName_; }
    const Atoms& atoms() const { return atoms_; }
    bool broken() const { return xcb_connection_has_error(c_) != 0; }
    bool hasResources() const { return hasResources_; }
    std::optional<std::uint8_t> randrEventBase() const { return randrEventBase_; }

    // Asks at most `maxBytes` of a property; the reply says whether more was there.
    xcb_get_property_cookie_t requestProperty(xcb_window_t window, xcb_atom_t atom, std::uint32_t maxBytes);
    // nullopt when the request failed (the window is gone).
    std::optional<Property> takeProperty(xcb_get_property_cookie_t cookie);

    // A client message to the root window, as EWMH asks for requests to the window manager.
    void sendToWindowManager(xcb_window_t window, xcb_atom_t type, std::array<std::uint32_t, 5> data);

private:
    XConnection(xcb_connection_t* c, xcb_window_t root, std::string displayName)
        : c_(c), root_(root), displayName_(std::move(displayName)) {}
    xcb_connection_t* c_;
    xcb_window_t root_;
    std::string displayName_;
    Atoms atoms_;
    bool hasResources_ = false;
    std::optional<std::uint8_t> randrEventBase_;
};

}  // namespace corvane::x11
