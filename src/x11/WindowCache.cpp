/*
 * Keeps a local mirror of X server state. It holds the root's children in stacking order, the
 * _NET_CLIENT_LIST clients with their watched properties, geometry and enclosing top-level window,
 * and the monitors, work areas, active window and window-manager check. handle and markStale only
 * set stale flags or adjust the stack. refresh then sends every read for stale items in one batch
 * and applies the replies. processPendingEvents alternates the two, because some replies queue
 * further reads, such as the next step of an ancestor walk or the per-desktop work-area property.
 * start must run first to select the root's events. A client gets its event mask when it first
 * appears in the client list. A client marked gone stays in clients_, hidden from client(), until
 * the list drops it or its DestroyNotify arrives.
 */
#include "x11/WindowCache.h"

#include <xcb/randr.h>
#include <xcb/res.h>

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "core/TextTrimming.h"

namespace corvane::x11 {
namespace {

// PropertyNotify on a client feeds markStale. StructureNotify brings the client's own Configure,
// Destroy, Reparent and Map/Unmap events, which carry event equal to the window rather than the
// root.
constexpr std::uint32_t clientEvents = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
constexpr std::uint32_t maxTitleBytes = maximumTitleBytes;
// These caps go to requestProperty as byte limits. The client-list cap is 262144 bytes, which is
// 65536 window ids of 4 bytes each.
constexpr std::uint32_t maxIconBytes = 1024 * 1024;
constexpr std::uint32_t maxClientListBytes = 4 * 65536;
// Anything still stale after the last round waits for the next call of processPendingEvents.
constexpr int maxRefreshRounds = 16;  // a walk up the tree needs one round per level

template <class T>
void addOnce(std::vector<T>& v, T value) {
    // A linear search keeps the stale lists free of duplicates, so each atom is read at most once
    // per batch.
    if (std::find(v.begin(), v.end(), value) == v.end()) v.push_back(value);
}

xcb_window_t firstWindow(const Property& p) {
    auto v = p.cardinals();
    // An empty or missing value counts as no window.
    return v.empty() ? xcb_window_t(XCB_WINDOW_NONE) : v[0];
}

std::optional<std::uint32_t> firstCardinal(const Property& p) {
    auto v = p.cardinals();
    if (v.empty()) return std::nullopt;
    return v[0];
}


// WM_CLASS: instance NUL class NUL; both untrusted bytes.
std::pair<std::string, std::string> windowClass(const Property& p) {
    const auto bytes = p.bytes();
    auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t(0));
    std::string instance = decodeText({bytes.begin(), end}, TextEncoding::latin1);
    // Without a NUL the whole value is the instance and the class is empty; bytes after the
    // class's NUL are ignored.
    if (end == bytes.end()) return {instance, ""};
    auto rest = std::span<const std::uint8_t>(end + 1, bytes.end());
    auto classEnd = std::find(rest.begin(), rest.end(), std::uint8_t(0));
    return {instance, decodeText({rest.begin(), classEnd}, TextEncoding::latin1)};
}

Rect rectOf(std::int16_t x, std::int16_t y, std::uint16_t w, std::uint16_t h, std::uint16_t border) {
    // The border is counted on both sides, so width 100 with border 2 gives 104. x and y are kept
    // as the server sent them.
    return Rect(x, y, w + 2.0 * border, h + 2.0 * border);
}

}  // namespace

bool ClientWindow::hasState(xcb_atom_t a) const { return std::find(states.begin(), states.end(), a) != states.end(); }

WindowCache::WindowCache(XConnection& x) : x_(x) {
    const auto& a = x.atoms();
    // Only these properties are read for clients. markStale ignores changes to any other atom,
    // except _NET_WM_ICON, which merely drops the cached icon.
    clientAtoms_ = {a._NET_WM_NAME,  XCB_ATOM_WM_NAME,    XCB_ATOM_WM_CLASS,    a._NET_WM_PID,         a._NET_WM_WINDOW_TYPE,
                    XCB_ATOM_WM_TRANSIENT_FOR, a._NET_WM_STATE, a.WM_STATE,      a._NET_WM_DESKTOP,     a._NET_FRAME_EXTENTS,
                    a._GTK_FRAME_EXTENTS, a._GTK_APPLICATION_ID, a._KDE_NET_WM_DESKTOP_FILE, a._NET_WM_STRUT,
                    a._NET_WM_STRUT_PARTIAL, a._VELMORA_OWN_WINDOW, a.WM_PROTOCOLS,
                    XCB_ATOM_WM_HINTS};
}

void WindowCache::start() {
    // The root's own ConfigureNotify is how the server tells of monitors added or removed
    // (xrandr --setmonitor and --delmonitor send no RandR event).
    const std::uint32_t rootEvents =
        XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // SubstructureNotify on the root reports Create, Destroy, Reparent, Configure, Map, Unmap and
    // Circulate events for its children, with event equal to the root; handle relies on that to
    // tell them from a client's own events.
    xcb_change_window_attributes(x_.get(), x_.root(), XCB_CW_EVENT_MASK, &rootEvents);
    // RandR input is selected only when the extension is present; otherwise monitor changes show
    // only through the root's ConfigureNotify.
    if (x_.randrEventBase())
        xcb_randr_select_input(x_.get(), x_.root(),
                               XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                   XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
    const auto& a = x_.atoms();
    // Assigned rather than added, so this seeds the first batch with all the root state.
    staleRootAtoms_ = {a._NET_SUPPORTING_WM_CHECK, a._NET_CLIENT_LIST, a._NET_ACTIVE_WINDOW, a._NET_CURRENT_DESKTOP,
                       a._NET_WORKAREA};
    // Reads whatever has arrived and refreshes until nothing is stale, so the root state is loaded
    // when start returns.
    processPendingEvents(false);
}

const ClientWindow* WindowCache::client(xcb_window_t id) const {
    auto it = clients_.find(id);
    // Gone entries are hidden here; mutableClient still returns them so that internal code can
    // update them.
    return it == clients_.end() || it->second.gone ? nullptr : &it->second;
}

ClientWindow* WindowCache::mutableClient(xcb_window_t id) {
    auto it = clients_.find(id);
    return it == clients_.end() ? nullptr : &it->second;
}

const TopLevel* WindowCache::topLevel(xcb_window_t id) const {
    auto it = topLevels_.find(id);
    return it == topLevels_.end() ? nullptr : &it->second;
}

// stack_ runs from bottom to top: new and raised windows go to its back. Reversing it gives front
// to back.
std::vector<xcb_window_t> WindowCache::topLevelsFrontToBack() const { return {stack_.rbegin(), stack_.rend()}; }

std::unordered_map<xcb_window_t, std::vector<const ClientWindow*>> WindowCache::clientsByTopLevel() const {
    std::unordered_map<xcb_window_t, std::vector<const ClientWindow*>> out;
    // Follows _NET_CLIENT_LIST order; a client whose top-level is not yet known is left out.
    for (auto id : clientOrder_)
        if (auto c = client(id); c && c->topLevel != XCB_WINDOW_NONE) out[c->topLevel].push_back(c);
    return out;
}

// With queuedOnly set, only events already in xcb's queue are taken and the socket is not read.
// The result is true if any event was handled or a refresh ran.
bool WindowCache::processPendingEvents(bool queuedOnly) {
    bool any = false;
    for (int round = 0; round < maxRefreshRounds; ++round) {
        while (auto* e = queuedOnly ? xcb_poll_for_queued_event(x_.get()) : xcb_poll_for_event(x_.get())) {
            handle(e);
            std::free(e);
            any = true;
        }
        if (!anythingStale()) break;
        refresh();
        any = true;
        queuedOnly = true;  // replies may have left events in xcb's queue; take those before reading again
    }
    return any;
}

void WindowCache::markStale(xcb_window_t window, xcb_atom_t atom) {
    const auto& a = x_.atoms();
    // Root properties other than these are ignored. workAreasAtom_ is matched only while it is a
    // real atom, so a NONE notification cannot pose as the per-desktop work areas.
    if (window == x_.root()) {
        if (atom == a._NET_CLIENT_LIST || atom == a._NET_ACTIVE_WINDOW || atom == a._NET_SUPPORTING_WM_CHECK ||
            atom == a._NET_CURRENT_DESKTOP || atom == a._NET_WORKAREA || (atom == workAreasAtom_ && atom != XCB_ATOM_NONE))
            addOnce(staleRootAtoms_, atom);
        return;
    }
    // The check window may also be a client, so this case does not return.
    if (window == wmCheckWindow_ && atom == a._NET_SUPPORTING_WM_CHECK) staleWmCheck_ = true;
    auto* c = mutableClient(window);
    if (!c) return;
    if (atom == a._NET_WM_ICON) {
        // Icons are not part of refresh; clearing the cache makes icon() read the property again
        // on its next call.
        c->icon.reset();
        return;
    }
    const auto& watched = clientAtoms_;
    // XCB_ATOM_NONE means every watched property, as setClientList uses for a new client.
    if (atom == XCB_ATOM_NONE) {
        c->staleAtoms = watched;
    } else if (std::find(watched.begin(), watched.end(), atom) != watched.end()) {
        addOnce(c->staleAtoms, atom);
        // Frame extents change where the client sits inside its frame, so its position is read
        // again.
        if (atom == a._NET_FRAME_EXTENTS || atom == a._GTK_FRAME_EXTENTS) c->staleGeometry = true;
    }
}

void WindowCache::markGeometryStale(xcb_window_t top) {
    // Marks the clients inside this top-level, and the window itself if it is a client.
    for (auto& [id, c] : clients_)
        if (c.topLevel == top || id == top) c.staleGeometry = true;
}

void WindowCache::addTopLevel(xcb_window_t window, bool overrideRedirect, Rect rect) {
    // A window already known keeps its place in the stack; its rectangle is replaced and it is
    // marked stale, so geometry and attributes are read from the server.
    if (!topLevels_.count(window)) stack_.push_back(window);  // new children go on top
    auto& t = topLevels_[window];
    t.overrideRedirect = overrideRedirect;
    t.rect = rect;
    t.stale = true;
}

void WindowCache::forgetTopLevel(xcb_window_t window) {
    if (!topLevels_.erase(window)) return;
    stack_.erase(std::remove(stack_.begin(), stack_.end(), window), stack_.end());
}

// above_sibling NONE means the bottom of the stack; otherwise the window goes directly above its
// sibling.
void WindowCache::restack(xcb_window_t window, xcb_window_t above) {
    auto it = std::find(stack_.begin(), stack_.end(), window);
    if (it == stack_.end()) return;
    stack_.erase(it);
    if (above == XCB_WINDOW_NONE) {
        stack_.insert(stack_.begin(), window);
        return;
    }
    auto sibling = std::find(stack_.begin(), stack_.end(), above);
    if (sibling == stack_.end()) {
        stack_.push_back(window);
        staleTree_ = true;  // we missed something: ask the server for the true order
        return;
    }
    stack_.insert(sibling + 1, window);
}

void WindowCache::handle(const xcb_generic_event_t* event) {
    // Clearing the top bit also accepts events sent with SendEvent.
    const std::uint8_t type = event->response_type & 0x7F;
    const xcb_window_t root = x_.root();
    // Any RandR screen or notify event only marks the monitor layout for a reread.
    if (x_.randrEventBase() && (type == *x_.randrEventBase() + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
                                type == *x_.randrEventBase() + XCB_RANDR_NOTIFY)) {
        staleMonitors_ = true;
        return;
    }
    switch (type) {
    case XCB_PROPERTY_NOTIFY: {
        auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        markStale(e->window, e->atom);
        break;
    }
    case XCB_CREATE_NOTIFY: {
        auto* e = reinterpret_cast<const xcb_create_notify_event_t*>(event);
        if (e->parent == root) addTopLevel(e->window, e->override_redirect, rectOf(e->x, e->y, e->width, e->height, e->border_width));
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        auto* e = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        // Clearing the check window also clears its verified flag; no reread is queued for it.
        if (e->window == wmCheckWindow_) setWindowManagerCheck(XCB_WINDOW_NONE);
        // Only the root's substructure copy of the event, where event is the root, removes a
        // top-level; the client's own copy arrives with event equal to the window.
        if (e->event == root) forgetTopLevel(e->window);
        // Forget it now: the server reuses a departed client's ids, and a new window may soon carry this one.
        if (clients_.erase(e->window)) {
            std::erase(clientOrder_, e->window);
            // The id is recorded as departed, as setClientList also does.
            departedClients_.push_back(e->window);
            // A list read before this event was taken may already name a new window with this id,
            // which the entry just forgotten stood in for: read the list again.
            addOnce(staleRootAtoms_, x_.atoms()._NET_CLIENT_LIST);
        }
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        auto* e = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
        // A reparent to the root makes the window a top-level at the given position with zero size
        // until refresh reads its geometry; a move from the root into a frame removes it from the
        // top-levels.
        if (e->event == root) {
            if (e->parent == root) {
                addTopLevel(e->window, e->override_redirect, Rect(e->x, e->y, 0, 0));
            } else {
                forgetTopLevel(e->window);
            }
        }
        if (auto* c = mutableClient(e->window)) {
            // The enclosing top-level must be found again, starting from the client itself.
            c->ancestorToQuery = c->id;
            c->staleGeometry = true;
        }
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        // The root's own configure means its size or monitors changed. Otherwise, event equal to
        // the root means a child of the root moved or restacked, and any other case is a client's
        // own configure.
        if (e->window == root) {
            staleMonitors_ = true;
        } else if (e->event == root) {
            if (auto it = topLevels_.find(e->window); it != topLevels_.end()) {
                it->second.rect = rectOf(e->x, e->y, e->width, e->height, e->border_width);
                it->second.overrideRedirect = e->override_redirect;
                restack(e->window, e->above_sibling);
            }
            markGeometryStale(e->window);
        } else if (auto* c = mutableClient(e->window)) {
            c->staleGeometry = true;
        }
        break;
    }
    case XCB_GRAVITY_NOTIFY: {
        auto* e = reinterpret_cast<const xcb_gravity_notify_event_t*>(event);
        // The window was moved because its parent was resized, so its rectangle is read again.
        if (auto it = topLevels_.find(e->window); it != topLevels_.end()) it->second.stale = true;
        markGeometryStale(e->window);
        break;
    }
    case XCB_CIRCULATE_NOTIFY: {
        auto* e = reinterpret_cast<const xcb_circulate_notify_event_t*>(event);
        // A window placed on top goes to the back of stack_; any other placement goes to the
        // front.
        if (e->event == root && topLevels_.count(e->window)) {
            stack_.erase(std::remove(stack_.begin(), stack_.end(), e->window), stack_.end());
            if (e->place == XCB_PLACE_ON_TOP) {
                stack_.push_back(e->window);
            } else {
                stack_.insert(stack_.begin(), e->window);
            }
        }
        break;
    }
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY: {
        // Both events start with the same fields (event, window).
        auto* e = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        if (e->event == root) {
            if (auto it = topLevels_.find(e->window); it != topLevels_.end()) {
                it->second.mapped = type == XCB_MAP_NOTIFY;
                // A newly mapped override-redirect window, such as a menu, is marked stale so its
                // geometry and owner pid are read.
                if (it->second.overrideRedirect && it->second.mapped) it->second.stale = true;
            }
        }
        // Runs for a client's own map or unmap as well, so its viewable state is read again.
        markGeometryStale(e->window);
        break;
    }
    default:
        break;  // errors of requests whose failure we learn from the next read
    }
}

bool WindowCache::anythingStale() const {
    if (staleTree_ || staleMonitors_ || staleWmCheck_ || staleWorkAreasAtom_ || !staleRootAtoms_.empty()) return true;
    for (const auto& [id, t] : topLevels_)
        if (t.stale) return true;
    for (const auto& [id, c] : clients_)
        if (!c.gone && (!c.staleAtoms.empty() || c.staleGeometry || c.staleResourcePid || c.ancestorToQuery)) return true;
    return false;
}

void WindowCache::setClientList(std::span<const std::uint32_t> ids) {
    // Clients missing from the list are dropped and recorded as departed. The order is rebuilt
    // without NONE ids and duplicates, so the list [5, 7, 5, 0] gives the order [5, 7].
    std::unordered_set<xcb_window_t> listed(ids.begin(), ids.end());
    for (auto it = clients_.begin(); it != clients_.end();) {
        if (listed.count(it->first)) {
            ++it;
            continue;
        }
        departedClients_.push_back(it->first);
        it = clients_.erase(it);
    }
    clientOrder_.clear();
    for (auto id : ids) {
        if (id == XCB_WINDOW_NONE || std::find(clientOrder_.begin(), clientOrder_.end(), id) != clientOrder_.end()) continue;
        clientOrder_.push_back(id);
        // A live entry keeps everything read so far; a new id, or one that was gone, starts from
        // an empty entry.
        if (auto it = clients_.find(id); it != clients_.end() && !it->second.gone) continue;
        auto& c = clients_[id] = ClientWindow{};
        c.id = id;
        // The ancestor walk that finds the top-level starts at the client.
        c.ancestorToQuery = id;
        // Select first, then read: a change in between is then seen as an event.
        xcb_change_window_attributes(x_.get(), id, XCB_CW_EVENT_MASK, &clientEvents);
        markStale(id, XCB_ATOM_NONE);
    }
}

void WindowCache::setWindowManagerCheck(xcb_window_t window) {
    wmCheckWindow_ = window;
    wmCheckVerified_ = false;
    // verified stays false until refresh reads the check window's own property and finds that it
    // names the window itself.
    staleWmCheck_ = window != XCB_WINDOW_NONE;
    if (window != XCB_WINDOW_NONE) {
        // Its destruction is how a stopped window manager shows, since the root keeps the stale property.
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(x_.get(), window, XCB_CW_EVENT_MASK, &mask);
    }
}

void WindowCache::recheckWindowManager() {
    // Forces the root's check property to be read again and processes until nothing is stale.
    addOnce(staleRootAtoms_, x_.atoms()._NET_SUPPORTING_WM_CHECK);
    processPendingEvents(false);
}

namespace {
// Rectangles of four cardinals each, the implausible ones left out.
std::vector<Rect> areas(std::span<const std::uint32_t> v) {
    std::vector<Rect> out;
    // At most 64 rectangles are taken, and a trailing group of fewer than four values is ignored.
    // x and y must be below 65536, and width and height must lie in 1..65535, so [0, 0, 1920,
    // 1080, 5, 5, 0, 10] gives one rectangle.
    for (std::size_t i = 0; i + 4 <= v.size() && out.size() < 64; i += 4)
        if (v[i] < 65536 && v[i + 1] < 65536 && v[i + 2] > 0 && v[i + 2] < 65536 && v[i + 3] > 0 && v[i + 3] < 65536)
            out.emplace_back(v[i], v[i + 1], v[i + 2], v[i + 3]);
    return out;
}
}  // namespace

std::optional<Rect> WindowCache::desktopWorkArea() const {
    // Desktop 0 is used when the current desktop is unknown; the result is nullopt when no
    // rectangle has that index.
    const std::size_t desktop = currentDesktop_.value_or(0);
    if (desktop < desktopWorkAreas_.size()) return desktopWorkAreas_[desktop];
    return std::nullopt;
}

void WindowCache::applyRoot(xcb_atom_t atom, const Property& p) {
    const auto& a = x_.atoms();
    if (atom == a._NET_CLIENT_LIST) {
        setClientList(p.cardinals());
    } else if (atom == a._NET_ACTIVE_WINDOW) {
        activeWindow_ = firstWindow(p);
    } else if (atom == a._NET_CURRENT_DESKTOP) {
        currentDesktop_ = firstCardinal(p);
        // A known current desktop makes refresh intern its per-desktop work-area atom; without
        // one, the per-desktop rectangles are cleared.
        staleWorkAreasAtom_ = currentDesktop_.has_value();
        if (!currentDesktop_) workAreas_.clear();
    } else if (atom == workAreasAtom_ && atom != XCB_ATOM_NONE) {
        workAreas_ = areas(p.cardinals());
    } else if (atom == a._NET_WORKAREA) {
        desktopWorkAreas_ = areas(p.cardinals());
    } else if (atom == a._NET_SUPPORTING_WM_CHECK) {
        setWindowManagerCheck(firstWindow(p));
    }
}

void WindowCache::applyClient(ClientWindow& c, xcb_atom_t atom, const Property& p) {
    const auto& a = x_.atoms();
    auto cards = p.cardinals();
    if (atom == a._NET_WM_NAME) {
        // The title is taken only when its type is UTF8_STRING; any other type leaves netName
        // empty.
        c.netName = p.type() == a.UTF8_STRING ? decodeText(p.bytes(), TextEncoding::utf8) : std::string();
    } else if (atom == XCB_ATOM_WM_NAME) {
        c.wmName = text(p);
    } else if (atom == XCB_ATOM_WM_CLASS) {
        std::tie(c.instance, c.windowClass) = windowClass(p);
    } else if (atom == a._NET_WM_PID) {
        auto v = firstCardinal(p);
        // Only pids in 1..0x7FFFFFFF are kept; anything else, or a missing value, stores 0.
        c.hintedPid = v && *v > 0 && *v <= 0x7FFFFFFF ? std::int32_t(*v) : 0;
    } else if (atom == a._NET_WM_WINDOW_TYPE) {
        c.types.assign(cards.begin(), cards.end());
    } else if (atom == XCB_ATOM_WM_TRANSIENT_FOR) {
        c.transient = firstWindow(p) != XCB_WINDOW_NONE;
    } else if (atom == a._NET_WM_STATE) {
        c.states.assign(cards.begin(), cards.end());
    } else if (atom == a.WM_STATE) {
        c.wmState = firstCardinal(p);
    } else if (atom == a._NET_WM_DESKTOP) {
        c.desktop = firstCardinal(p);
    } else if (atom == a._NET_FRAME_EXTENTS) {
        c.decoration = parseExtents(cards).value_or(Extents{});
    } else if (atom == a._GTK_FRAME_EXTENTS) {
        c.shadow = parseExtents(cards).value_or(Extents{});
    } else if (atom == a._GTK_APPLICATION_ID) {
        c.applicationId = decodeText(p.bytes(), TextEncoding::utf8);
    } else if (atom == a._KDE_NET_WM_DESKTOP_FILE) {
        c.desktopFile = decodeText(p.bytes(), TextEncoding::utf8);
    } else if (atom == a._NET_WM_STRUT) {
        c.strut.assign(cards.begin(), cards.end());
    } else if (atom == a._NET_WM_STRUT_PARTIAL) {
        c.strutPartial.assign(cards.begin(), cards.end());
    } else if (atom == a._VELMORA_OWN_WINDOW) {
        c.velmoraWindow = firstCardinal(p).value_or(0) != 0;
    } else if (atom == a.WM_PROTOCOLS) {
        c.acceptsDelete = std::find(cards.begin(), cards.end(), a.WM_DELETE_WINDOW) != cards.end();
        c.acceptsTakeFocus = std::find(cards.begin(), cards.end(), a.WM_TAKE_FOCUS) != cards.end();
    } else if (atom == XCB_ATOM_WM_HINTS) {
        constexpr std::uint32_t inputHintFlag = 1;
        // The input hint counts as true unless the flags set bit 1 and the second value is 0. {1,
        // 0} gives false, while {0, 0} and a short property give true.
        c.inputHint = cards.size() < 2 || !(cards[0] & inputHintFlag) || cards[1] != 0;
    }
}

std::string WindowCache::text(const Property& p) {
    const auto& a = x_.atoms();
    // UTF8_STRING is decoded as UTF-8, COMPOUND_TEXT through libX11, and every other type as
    // Latin-1.
    if (p.type() == a.UTF8_STRING) return decodeText(p.bytes(), TextEncoding::utf8);
    if (p.type() != a.COMPOUND_TEXT) return decodeText(p.bytes(), TextEncoding::latin1);
    // Opened on the first such title: most desktops never show one.
    if (!compoundText_) compoundText_ = CompoundTextDecoder::open(x_.displayName());
    return *compoundText_ ? (*compoundText_)->decode(p.bytes()) : std::string();
}

void WindowCache::refresh() {
    xcb_connection_t* conn = x_.get();
    const auto& a = x_.atoms();
    // Per-property byte caps: titles and the client list get their own, window types and states
    // 256, everything else 512.
    const auto limit = [&](xcb_atom_t atom) -> std::uint32_t {
        if (atom == a._NET_WM_NAME || atom == XCB_ATOM_WM_NAME) return maxTitleBytes;
        if (atom == a._NET_CLIENT_LIST) return maxClientListBytes;
        if (atom == a._NET_WM_WINDOW_TYPE || atom == a._NET_WM_STATE) return 256;
        return 512;
    };

    struct PropertyRead { xcb_window_t window; xcb_atom_t atom; xcb_get_property_cookie_t cookie; };
    struct GeometryRead {
        xcb_window_t window;
        xcb_translate_coordinates_cookie_t position;
        xcb_get_geometry_cookie_t geometry;
        xcb_get_window_attributes_cookie_t attributes;
    };
    struct TopLevelRead { xcb_window_t window; xcb_get_geometry_cookie_t geometry; xcb_get_window_attributes_cookie_t attributes; };
    struct PidRead { xcb_window_t window; bool client; xcb_res_query_client_ids_cookie_t cookie; };
    struct AncestorRead { xcb_window_t client; xcb_window_t queried; xcb_query_tree_cookie_t cookie; };

    // Send everything first, then collect: one round trip for the whole batch.
    std::vector<PropertyRead> properties;
    std::vector<GeometryRead> geometries;
    std::vector<TopLevelRead> topLevelReads;
    std::vector<PidRead> pids;
    std::vector<AncestorRead> ancestors;
    std::optional<xcb_query_tree_cookie_t> tree;
    std::optional<xcb_randr_get_monitors_cookie_t> monitorsCookie;
    std::optional<xcb_get_geometry_cookie_t> rootGeometry;
    std::optional<xcb_get_property_cookie_t> wmCheck;
    // Remembers which window was asked about, because applying root replies below may switch the
    // check window; the reply is trusted only for the window that was asked about.
    xcb_window_t wmCheckAsked = wmCheckWindow_;
    auto askPid = [&](xcb_window_t window, bool isClient) {
        if (!x_.hasResources()) return;
        xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        pids.push_back({window, isClient, xcb_res_query_client_ids(conn, 1, &spec)});
    };

    // Each stale set is emptied as it is read, so items marked stale while replies are applied
    // wait for the next round.
    for (auto atom : std::exchange(staleRootAtoms_, {}))
        properties.push_back({x_.root(), atom, x_.requestProperty(x_.root(), atom, limit(atom))});
    if (std::exchange(staleWmCheck_, false) && wmCheckAsked != XCB_WINDOW_NONE)
        wmCheck = x_.requestProperty(wmCheckAsked, a._NET_SUPPORTING_WM_CHECK, 4);
    if (std::exchange(staleTree_, false)) tree = xcb_query_tree(conn, x_.root());
    std::optional<xcb_intern_atom_cookie_t> workAreasName;
    if (std::exchange(staleWorkAreasAtom_, false) && currentDesktop_) {
        // For example, desktop 2 gives the atom name "_GTK_WORKAREAS_D2".
        const std::string name = "_GTK_WORKAREAS_D" + std::to_string(*currentDesktop_);
        workAreasName = xcb_intern_atom(conn, 0, std::uint16_t(name.size()), name.c_str());
    }
    if (std::exchange(staleMonitors_, false)) {
        rootGeometry = xcb_get_geometry(conn, x_.root());
        // The third argument, 1, asks RandR for active monitors only.
        if (x_.randrEventBase()) monitorsCookie = xcb_randr_get_monitors(conn, x_.root(), 1);
    }
    for (auto& [id, t] : topLevels_) {
        if (!std::exchange(t.stale, false)) continue;
        topLevelReads.push_back({id, xcb_get_geometry(conn, id), xcb_get_window_attributes(conn, id)});
        // An owner pid is asked for only for override-redirect top-levels, and askPid does nothing
        // without the X-Resource extension.
        if (t.overrideRedirect) askPid(id, false);
    }
    for (auto& [id, c] : clients_) {
        if (c.gone) continue;
        for (auto atom : std::exchange(c.staleAtoms, {}))
            properties.push_back({id, atom, x_.requestProperty(id, atom, limit(atom))});
        if (std::exchange(c.staleGeometry, false))
            geometries.push_back({id, xcb_translate_coordinates(conn, id, x_.root(), 0, 0), xcb_get_geometry(conn, id),
                                  xcb_get_window_attributes(conn, id)});
        if (std::exchange(c.staleResourcePid, false)) askPid(id, true);
        // Clearing ancestorToQuery here means each client walks up one level per batch.
        if (auto next = std::exchange(c.ancestorToQuery, XCB_WINDOW_NONE))
            ancestors.push_back({id, next, xcb_query_tree(conn, next)});
    }
    ++roundTrips_;

    for (auto& r : properties) {
        auto p = x_.takeProperty(r.cookie);
        if (r.window == x_.root()) {
            // Root reads that return nothing are ignored; for a client, no result marks it gone.
            if (p) applyRoot(r.atom, *p);
        } else if (auto* c = mutableClient(r.window)) {
            if (p) {
                applyClient(*c, r.atom, *p);
            } else {
                c->gone = true;
            }
        }
    }
    if (workAreasName) {
        Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(conn, *workAreasName, nullptr));
        workAreasAtom_ = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        workAreas_.clear();
        // The new atom goes into the stale set, so anythingStale makes processPendingEvents run
        // one more round to read it.
        if (workAreasAtom_ != XCB_ATOM_NONE) addOnce(staleRootAtoms_, workAreasAtom_);  // read next round
    }
    if (wmCheck) {
        auto p = x_.takeProperty(*wmCheck);
        wmCheckVerified_ = p && wmCheckWindow_ == wmCheckAsked && firstWindow(*p) == wmCheckAsked;
    }
    if (tree) {
        Reply<xcb_query_tree_reply_t> r(xcb_query_tree_reply(conn, *tree, nullptr));
        if (r) {
            auto* children = xcb_query_tree_children(r.get());
            // The tree reply replaces the stack in the server's bottom-to-top order. Children not
            // yet known are added as stale, and top-levels that are no longer children are
            // dropped.
            stack_.assign(children, children + xcb_query_tree_children_length(r.get()));
            for (auto id : stack_)
                if (!topLevels_.count(id)) topLevels_[id].stale = true;
            std::erase_if(topLevels_, [&](const auto& kv) {
                return std::find(stack_.begin(), stack_.end(), kv.first) == stack_.end();
            });
        }
    }
    if (rootGeometry) {
        Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(conn, *rootGeometry, nullptr));
        if (g) rootSize_ = Size{double(g->width), double(g->height)};
    }
    if (monitorsCookie) {
        Reply<xcb_randr_get_monitors_reply_t> r(xcb_randr_get_monitors_reply(conn, *monitorsCookie, nullptr));
        monitors_.clear();
        std::vector<xcb_get_atom_name_cookie_t> names;
        if (r) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(r.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
                monitors_.push_back({"", Rect(it.data->x, it.data->y, it.data->width, it.data->height), it.data->primary != 0});
                names.push_back(xcb_get_atom_name(conn, it.data->name));
            }
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            Reply<xcb_get_atom_name_reply_t> n(xcb_get_atom_name_reply(conn, names[i], nullptr));
            if (n) monitors_[i].name.assign(xcb_get_atom_name_name(n.get()), xcb_get_atom_name_name_length(n.get()));
        }
        // Reading the monitor names takes a second round trip, and it is counted.
        if (!names.empty()) ++roundTrips_;
        // The primary monitor moves to the front; the others keep the server's order.
        std::stable_partition(monitors_.begin(), monitors_.end(), [](const Monitor& m) { return m.primary; });
    }
    for (auto& r : topLevelReads) {
        Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(conn, r.geometry, nullptr));
        Reply<xcb_get_window_attributes_reply_t> at(xcb_get_window_attributes_reply(conn, r.attributes, nullptr));
        auto it = topLevels_.find(r.window);
        if (it == topLevels_.end()) continue;
        // When either reply fails, the window is taken to have vanished and is forgotten.
        if (!g || !at) {
            forgetTopLevel(r.window);
            continue;
        }
        it->second.rect = rectOf(g->x, g->y, g->width, g->height, g->border_width);
        it->second.mapped = at->map_state != XCB_MAP_STATE_UNMAPPED;
        it->second.overrideRedirect = at->override_redirect;
    }
    for (auto& r : geometries) {
        Reply<xcb_translate_coordinates_reply_t> pos(xcb_translate_coordinates_reply(conn, r.position, nullptr));
        Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(conn, r.geometry, nullptr));
        Reply<xcb_get_window_attributes_reply_t> at(xcb_get_window_attributes_reply(conn, r.attributes, nullptr));
        auto* c = mutableClient(r.window);
        if (!c) continue;
        if (!pos || !g || !at) {
            c->gone = true;
            continue;
        }
        // The origin comes from translating (0, 0) into root coordinates, and the size is the
        // inside size without the border.
        c->clientRect = Rect(pos->dst_x, pos->dst_y, g->width, g->height);
        c->geometryKnown = true;
        c->viewable = at->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    for (auto& r : pids) {
        Reply<xcb_res_query_client_ids_reply_t> reply(xcb_res_query_client_ids_reply(conn, r.cookie, nullptr));
        // The last valid local-client pid in the reply wins; 0 is stored when there is none or it
        // is out of range.
        std::int32_t pid = 0;
        if (reply) {
            for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem; xcb_res_client_id_value_next(&it)) {
                if (it.data->spec.mask != XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID ||
                    xcb_res_client_id_value_value_length(it.data) < 1)
                    continue;
                const std::uint32_t v = *xcb_res_client_id_value_value(it.data);
                if (v > 0 && v <= 0x7FFFFFFF) pid = std::int32_t(v);
            }
        }
        if (r.client) {
            if (auto* c = mutableClient(r.window)) c->resourcePid = pid;
        } else if (auto it = topLevels_.find(r.window); it != topLevels_.end()) {
            it->second.ownerPid = pid;
        }
    }
    // The walk ends when the queried window's parent is the root. With client 100 inside frame
    // 200, a child of the root, round one queries 100 and finds parent 200, and round two queries
    // 200 and sets topLevel to 200.
    for (auto& r : ancestors) {
        Reply<xcb_query_tree_reply_t> t(xcb_query_tree_reply(conn, r.cookie, nullptr));
        auto* c = mutableClient(r.client);
        if (!c) continue;
        if (!t) {
            c->ancestorToQuery = c->id;  // an ancestor vanished under us (a window manager leaving): start over
            c->staleGeometry = true;
        } else if (t->parent == x_.root() || t->parent == XCB_WINDOW_NONE) {
            c->topLevel = r.queried;
        } else {
            c->ancestorToQuery = t->parent;  // one level further up next round
        }
    }
}

// The icon is read lazily, with a synchronous round trip. The result, including nullptr when
// pickIcon finds nothing usable, is cached until a _NET_WM_ICON change clears it.
std::shared_ptr<const Image> WindowCache::icon(xcb_window_t id) {
    auto* c = mutableClient(id);
    if (!c || c->gone) return nullptr;
    if (!c->icon) {
        auto cookie = x_.requestProperty(id, x_.atoms()._NET_WM_ICON, maxIconBytes);
        auto p = x_.takeProperty(cookie);
        ++roundTrips_;
        auto picked = p ? pickIcon(p->cardinals()) : std::nullopt;
        c->icon = picked ? std::make_shared<const Image>(std::move(*picked)) : nullptr;
    }
    return *c->icon;
}

}  // namespace corvane::x11
