/*
 * Opens the one xcb connection and fills it in before anyone uses it: it finds the root of the
 * chosen screen, interns every listed atom in a single batch, and asks which versions of the
 * resource and RandR extensions the server speaks. Property replies are kept whole, and a reader
 * gets a span only when the reply's format matches what it asked for. requestProperty and
 * takeProperty are meant to be paired, one sending and the other waiting for and owning the reply.
 * Requests to the window manager go out as client messages to the root window.
 */
#include "x11/XConnection.h"

#include <xcb/randr.h>
#include <xcb/res.h>

#include <cstring>
#include <vector>

namespace corvane::x11 {

// The reply length is in bytes and format 32 values take 4 bytes each, so dividing by 4 gives the
// count: a 12-byte value is a span of three.
std::span<const std::uint32_t> Property::cardinals() const {
    if (!exists() || reply_->format != 32) return {};
    return {static_cast<const std::uint32_t*>(xcb_get_property_value(reply_.get())),
            std::size_t(xcb_get_property_value_length(reply_.get())) / 4};
}

std::span<const std::uint8_t> Property::bytes() const {
    if (!exists() || reply_->format != 8) return {};
    return {static_cast<const std::uint8_t*>(xcb_get_property_value(reply_.get())),
            std::size_t(xcb_get_property_value_length(reply_.get()))};
}

std::unique_ptr<XConnection> XConnection::open(const char* displayName, std::string& error) {
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(displayName, &screenNumber);
    // xcb_connect returns a connection object even when it fails, so the object is still
    // disconnected before returning.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        error = std::string("cannot open display ") + (displayName && *displayName ? displayName : "(DISPLAY unset)");
        return nullptr;
    }
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps the iterator once per screen number, so a display asking for screen 1 lands on the
    // second root; if the setup lists fewer screens, the iterator runs out and the open fails.
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(c);
        error = "the display has no such screen";
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<XConnection> x(new XConnection(c, it.data->root, displayName ? displayName : ""));

    // The names come from the same X-macro as the Atoms fields, so the i-th name belongs to the
    // i-th field; the assignment below depends on that shared order.
    static constexpr const char* names[] = {
#define CORVANE_X11_ATOM_NAME(name) #name,
        CORVANE_X11_ATOMS(CORVANE_X11_ATOM_NAME)
#undef CORVANE_X11_ATOM_NAME
    };
    std::vector<xcb_intern_atom_cookie_t> cookies;
    // All intern requests and both version queries are sent before any reply is awaited, so the
    // whole batch costs one round trip instead of one per atom.
    for (const char* name : names) cookies.push_back(xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name));
    auto res = xcb_res_query_version(c, 1, 2);
    auto randr = xcb_randr_query_version(c, 1, 5);
    std::vector<xcb_atom_t> interned;
    for (auto cookie : cookies) {
        Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(c, cookie, nullptr));
        // An atom whose reply is missing is stored as none, the same value the field holds by
        // default.
        interned.push_back(r ? r->atom : xcb_atom_t(XCB_ATOM_NONE));
    }
    // On a broken connection the replies above come back null. Returning nullptr destroys x, and
    // its destructor disconnects.
    if (xcb_connection_has_error(c)) {
        error = "the X server closed the connection";
        return nullptr;
    }
    std::size_t next = 0;
#define CORVANE_X11_ATOM_ASSIGN(name) x->atoms_.name = interned[next++];
    CORVANE_X11_ATOMS(CORVANE_X11_ATOM_ASSIGN)
#undef CORVANE_X11_ATOM_ASSIGN
    Reply<xcb_res_query_version_reply_t> resReply(xcb_res_query_version_reply(c, res, nullptr));
    // Needs version 1.2 or later: a server reporting 1.1 gives false, one reporting 2.0 gives
    // true.
    x->hasResources_ = resReply && (resReply->server_major > 1 || (resReply->server_major == 1 && resReply->server_minor >= 2));
    Reply<xcb_randr_query_version_reply_t> randrReply(xcb_randr_query_version_reply(c, randr, nullptr));
    const auto* randrExt = xcb_get_extension_data(c, &xcb_randr_id);
    // The event base is kept only when the extension is present and the reply passes the version
    // test; otherwise randrEventBase stays nullopt.
    if (randrReply && randrExt && randrExt->present &&
        (randrReply->major_version > 1 || randrReply->minor_version >= 5))
        x->randrEventBase_ = randrExt->first_event;
    return x;
}

XConnection::~XConnection() { xcb_disconnect(c_); }

xcb_get_property_cookie_t XConnection::requestProperty(xcb_window_t window, xcb_atom_t atom, std::uint32_t maxBytes) {
    // The length is counted in 4-byte units, so the byte cap is rounded up: maxBytes 10 asks for 3
    // units, which is 12 bytes.
    return xcb_get_property(c_, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, (maxBytes + 3) / 4);
}

std::optional<Property> XConnection::takeProperty(xcb_get_property_cookie_t cookie) {
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c_, cookie, &error));
    // The error is only freed. A failed request leaves the reply null, and takeProperty gives
    // nullopt.
    std::free(error);
    if (!reply) return std::nullopt;
    return Property(std::move(reply));
}

void XConnection::sendToWindowManager(xcb_window_t window, xcb_atom_t type, std::array<std::uint32_t, 5> data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::memcpy(event.data.data32, data.data(), sizeof(std::uint32_t) * 5);
    // With propagate off, the event goes to whoever selected substructure redirect or notify on
    // the root, which is where the window manager listens.
    xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

}  // namespace corvane::x11
