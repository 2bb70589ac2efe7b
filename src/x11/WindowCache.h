#pragma once
// The desktop as last reported by X events: managed clients with their properties and geometry,
// the root's children in stacking order, the root's EWMH state and the monitors. Events only mark
// things stale; `refresh` reads all stale things in pipelined batches, so a read with nothing
// changed costs no round trip.
#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Geometry.h"
#include "core/Image.h"
#include "x11/TextDecoding.h"
#include "x11/X11Geometry.h"
#include "x11/XConnection.h"

namespace corvane::x11 {

struct ClientWindow {
    xcb_window_t id = XCB_WINDOW_NONE;
    xcb_window_t topLevel = XCB_WINDOW_NONE;  // its ancestor among the root's children
    std::int32_t resourcePid = 0;             // from X-Resource: the real owner
    std::int32_t hintedPid = 0;               // _NET_WM_PID, as the client claims
    std::string netName, wmName;
    std::string instance, windowClass, applicationId, desktopFile;
    std::vector<xcb_atom_t> types, states;
    bool transient = false;
    bool velmoraWindow = false;  // _VELMORA_OWN_WINDOW: one of any Velmora process's own windows
    bool acceptsDelete = false;  // WM_PROTOCOLS names WM_DELETE_WINDOW: it can be asked to close
    bool acceptsTakeFocus = false;  // WM_PROTOCOLS names WM_TAKE_FOCUS
    bool inputHint = true;          // WM_HINTS input; a window without the hint is given the focus
    std::optional<std::uint32_t> wmState, desktop;
    Extents decoration, shadow;
    std::vector<std::uint32_t> strutPartial, strut;
    Rect clientRect;
    bool geometryKnown = false;
    bool viewable = false;
    std::optional<std::shared_ptr<const Image>> icon;  // read on first use; null when none

    std::int32_t pid() const { return resourcePid > 0 ? resourcePid : hintedPid; }
    const std::string& title() const { return netName.empty() ? wmName : netName; }
    bool hasState(xcb_atom_t a) const;
    Rect frame() const { return outerFrame(clientRect, decoration, shadow); }

    // Stale parts, read again by the next refresh.
    std::vector<xcb_atom_t> staleAtoms;
    bool staleGeometry = true;
    bool staleResourcePid = true;
    xcb_window_t ancestorToQuery = XCB_WINDOW_NONE;  // the walk up to the top level in progress
    bool gone = false;                              // a read said BadWindow
};

struct TopLevel {
    Rect rect;
    bool mapped = false;
    bool overrideRedirect = false;
    std::int32_t ownerPid = 0;  // only read for unmanaged (override-redirect) windows
    bool stale = true;
};

struct Monitor {
    std::string name;
    Rect frame;
    bool primary = false;
};

class WindowCache {
public:
    explicit WindowCache(XConnection& x);

    // Selects the events the cache lives on and reads everything once.
    void start();
    // Takes the events already received (from the socket too unless `queuedOnly`) without waiting,
    // and reads what they made stale. Returns whether anything was handled.
    bool processPendingEvents(bool queuedOnly);

    const std::vector<xcb_window_t>& clientOrder() const { return clientOrder_; }
    const ClientWindow* client(xcb_window_t id) const;
    // Root children with a client or an own unmanaged window, front to back.
    std::vector<xcb_window_t> topLevelsFrontToBack() const;
    const TopLevel* topLevel(xcb_window_t id) const;
    // Each top level's clients (normally one), in client-list order.
    std::unordered_map<xcb_window_t, std::vector<const ClientWindow*>> clientsByTopLevel() const;

    xcb_window_t activeWindow() const { return activeWindow_; }
    bool windowManagerAnswers() const { return wmCheckVerified_; }
    xcb_window_t windowManagerCheckWindow() const { return wmCheckWindow_; }
    std::optional<std::uint32_t> currentDesktop() const { return currentDesktop_; }
    const std::vector<Monitor>& monitors() const { return monitors_; }
    // The usable areas a window manager publishes per monitor for the current desktop
    // (_GTK_WORKAREAS_D<n>); empty when it publishes none.
    const std::vector<Rect>& workAreas() const { return workAreas_; }
    // The one usable area of the whole screen on the current desktop (_NET_WORKAREA), when published.
    std::optional<Rect> desktopWorkArea() const;
    Size rootSize() const { return rootSize_; }

    // _NET_WM_ICON, read on first use and kept until the property changes.
    std::shared_ptr<const Image> icon(xcb_window_t id);
    // Reads the WM check again now (a round trip), for an explicit request for trust.
    void recheckWindowManager();

    std::uint64_t roundTrips() const { return roundTrips_; }
    // Clients destroyed or withdrawn since the last call.
    std::vector<xcb_window_t> takeDepartedClients() { return std::exchange(departedClients_, {}); }

private:
    void handle(const xcb_generic_event_t* event);
    void refresh();
    bool anythingStale() const;
    void markStale(xcb_window_t window, xcb_atom_t atom);
    void markGeometryStale(xcb_window_t topLevel);
    void applyRoot(xcb_atom_t atom, const Property& p);
    void applyClient(ClientWindow& c, xcb_atom_t atom, const Property& p);
    void setClientList(std::span<const std::uint32_t> ids);
    void setWindowManagerCheck(xcb_window_t window);
    void restack(xcb_window_t window, xcb_window_t above);
    void forgetTopLevel(xcb_window_t window);
    void addTopLevel(xcb_window_t window, bool overrideRedirect, Rect rect);
    ClientWindow* mutableClient(xcb_window_t id);
    // WM_NAME in whichever encoding its type names.
    std::string text(const Property& p);

    XConnection& x_;
    std::vector<xcb_atom_t> clientAtoms_;  // the client properties the cache keeps
    std::unordered_map<xcb_window_t, ClientWindow> clients_;
    std::vector<xcb_window_t> clientOrder_;
    std::unordered_map<xcb_window_t, TopLevel> topLevels_;
    std::vector<xcb_window_t> stack_;  // the root's children, bottom to top
    bool staleTree_ = true;

    std::vector<xcb_atom_t> staleRootAtoms_;
    xcb_window_t activeWindow_ = XCB_WINDOW_NONE;
    std::optional<std::uint32_t> currentDesktop_;
    xcb_window_t wmCheckWindow_ = XCB_WINDOW_NONE;
    bool wmCheckVerified_ = false;
    bool staleWmCheck_ = false;

    xcb_atom_t workAreasAtom_ = XCB_ATOM_NONE;  // _GTK_WORKAREAS_D<current desktop>
    bool staleWorkAreasAtom_ = false;
    std::vector<Rect> workAreas_;
    std::vector<Rect> desktopWorkAreas_;  // _NET_WORKAREA: one per desktop
    std::vector<Monitor> monitors_;
    Size rootSize_;
    bool staleMonitors_ = true;
    std::uint64_t roundTrips_ = 0;
    std::vector<xcb_window_t> departedClients_;
    std::optional<std::unique_ptr<CompoundTextDecoder>> compoundText_;  // null when it could not open
};

}  // namespace corvane::x11
