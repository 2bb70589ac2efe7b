/*
 * The X11 side of the platform: it opens the display, keeps a WindowCache current from X events,
 * and answers window, application, screen, input and thumbnail calls from that cache. Writes go to
 * the window manager as EWMH client messages. They are flushed at once unless held between
 * beginWrites and endWrites, and they are refused with controlDenied while the window manager
 * check does not answer. After each batch of events, dispatchChanges compares the cache with the
 * last trust, active process and known applications it saw, and calls the matching event handlers.
 * A lost connection cancels every task and is reported once, on a later turn.
 */
#include "x11/X11Desktop.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <tuple>

#include "core/DesktopEntryCommand.h"
#include "x11/DesktopEntries.h"
#include "x11/TextDecoding.h"
#include "x11/WindowCache.h"
#include "x11/X11Keyboard.h"
#include "x11/X11Thumbnails.h"
#include "x11/XConnection.h"

namespace corvane {
using namespace x11;

namespace {

constexpr std::uint32_t sourcePager = 2;  // EWMH source indication: a pager acting for the user
// ICCCM IconicState. It is compared with WM_STATE in minimized and sent in WM_CHANGE_STATE by
// setMinimized.
constexpr std::uint32_t iconicState = 3;
// The _NET_WM_DESKTOP value for "on every desktop". desktop() reports it as -1, and moveToDesktop
// turns -1 back into it.
constexpr std::uint32_t allDesktops = 0xFFFFFFFF;
// While a process that lost its last window is still recent, dispatchChanges runs again on a timer
// at this interval.
constexpr Seconds departedCheckInterval{0.5};
// A process that outlives its last window by longer (one that hides in the tray) is looked at
// again only when the desktop changes: at rest nothing polls for it.
constexpr Seconds departedCheckLimit{10};
// The shortest time between desktop-entry rescans caused by a failed lookup, so a window of an
// unknown class does not cause a rescan on every event batch.
constexpr Seconds entryRescanInterval{30};
// Once identities_ reaches this size, the whole map is cleared rather than trimmed.
constexpr std::size_t maxRememberedIdentities = 1024;
// askAfterRestore schedules a retry after this delay, and sendFramesAfterRestore drops any request
// older than it.
constexpr Seconds restoreWait{0.5};  // how long a size follows its restored window's decoration

}  // namespace

// An empty display name is passed as null, not as an empty string. On failure this returns null,
// and `error` holds whatever XConnection::open left in it.
std::unique_ptr<X11Desktop> X11Desktop::connect(const std::string& displayName, Scheduler& scheduler, std::string& error) {
    auto x = XConnection::open(displayName.empty() ? nullptr : displayName.c_str(), error);
    if (!x) return nullptr;
    return std::unique_ptr<X11Desktop>(new X11Desktop(std::move(x), scheduler));
}

X11Desktop::X11Desktop(std::unique_ptr<XConnection> x, Scheduler& scheduler)
    : x_(std::move(x)),
      cache_(std::make_unique<WindowCache>(*x_)),
      keyboard_(X11Keyboard::open(x_->displayName(), scheduler)),
      thumbnails_(std::make_unique<X11Thumbnails>(*x_)),
      scheduler_(scheduler),
      tasks_(scheduler) {
    // start comes before the baseline reads below, because each of them reads the cache.
    cache_->start();
    // The first look is the baseline: what already runs was not just launched.
    lastTrustedManager_ = trustedManager();
    lastActivePid_ = frontmostApplication().value_or(0);
    // Only regular applications are known, which matches dispatchChanges: it adds only pids whose
    // representative is a standard window.
    for (const auto& app : runningApplications())
        if (app.isRegular) knownApplications_.emplace(app.pid, app);
    // When the socket is readable, events are taken from the socket as well as from the queue.
    tasks_.watchReadable(xcb_get_file_descriptor(x_->get()), [this] { processEvents(); });
    // Replies read for our requests can leave events in xcb's queue where the fd watch never sees them.
    tasks_.beforeWait([this] {
        // true means queued events only: nothing is read from the socket here, so this never
        // blocks before the wait.
        if (cache_->processPendingEvents(true)) eventsTaken();
        checkConnection();
    });
}

X11Desktop::~X11Desktop() = default;

DesktopEntries& X11Desktop::entries() {
    // Read on first use: a desktop of windows without application hints never needs them.
    if (!entries_) {
        // Built on first use. The scan time is recorded so that lookups miss for
        // entryRescanInterval before they rescan.
        entries_ = std::make_unique<DesktopEntries>(DesktopEntries::applicationFolders(), DesktopEntries::messagesLocale());
        lastEntryScan_ = scheduler_.now();
    }
    return *entries_;
}

Platform X11Desktop::platform(SettingsStore& settings, AppFolders folders) {
    // This object serves every desktop interface the Platform takes, so the same instance is
    // passed in each slot.
    return Platform{scheduler_, *this, *this, *this, *this, *this, *this, *this, settings, std::move(folders)};
}

void X11Desktop::setConnectionLostHandler(std::function<void()> handler) { connectionLost_ = std::move(handler); }

std::uint64_t X11Desktop::roundTrips() const { return cache_->roundTrips(); }

void X11Desktop::processEvents() {
    // A broken connection is not read. connected() also reports the loss if it has just happened.
    if (!connected()) return;
    if (cache_->processPendingEvents(false)) eventsTaken();
    checkConnection();
}

void X11Desktop::eventsTaken() {
    // Changes are dispatched first. dispatchChanges may find the connection lost, so lostReported_
    // is tested after it and nothing more is reported then.
    dispatchChanges();
    if (lostReported_) return;
    // takeDepartedClients drains the list even when no windowsClosed handler is set, so the list
    // does not grow.
    if (auto departed = cache_->takeDepartedClients(); !departed.empty() && events_.windowsClosed) {
        std::vector<WindowElement> closed;
        for (auto id : departed) closed.push_back({id});
        events_.windowsClosed(closed);
    }
    // desktopChanged fires once for every batch that handled any event, without checking what the
    // batch changed.
    if (events_.desktopChanged) events_.desktopChanged();
}

// Each public call goes through here, so a broken connection is noticed at the first call after it
// breaks.
bool X11Desktop::connected() {
    checkConnection();
    return !lostReported_;
}

void X11Desktop::checkConnection() {
    // Reports only once: after lostReported_ is set, later calls return at once.
    if (lostReported_ || !x_->broken()) return;
    lostReported_ = true;
    // cancelAll stops the fd watch, the timers and the before-wait hook, so nothing reads the
    // broken connection again. The nextTurn task is queued after the cancel, so it survives it.
    tasks_.cancelAll();
    // On the next turn, so the handler never runs inside a read the manager is in the middle of.
    tasks_.nextTurn([this] {
        if (connectionLost_) connectionLost_();
    });
}

const ClientWindow* X11Desktop::client(WindowElement e) {
    // X window ids are 32 bits. A larger WindowElement value is rejected rather than truncated;
    // 0x100000001 would otherwise become window 1.
    if (!connected() || e.value > 0xFFFFFFFFu) return nullptr;
    return cache_->client(xcb_window_t(e.value));
}

// ---- window reads ---------------------------------------------------------------------------

WindowKind X11Desktop::kindOf(const ClientWindow& c) const {
    // Checks run in a fixed order. Modal or skip-taskbar state comes first, then own windows, then
    // a dialog with no parent, then the first understood type, and last the transient fallback.
    const auto& a = x_->atoms();
    if (c.hasState(a._NET_WM_STATE_MODAL) || c.hasState(a._NET_WM_STATE_SKIP_TASKBAR)) return WindowKind::other;
    // A window counts as normal here only when NORMAL is its first listed type, not when NORMAL
    // appears later in the list.
    const bool normal = !c.types.empty() && c.types.front() == a._NET_WM_WINDOW_TYPE_NORMAL;
    // A Velmora window, also one of another Velmora process (a listing run beside the running one);
    // our own settings window is one a person switches to.
    if (c.velmoraWindow) return normal && !c.transient && c.pid() == getpid() ? WindowKind::switcherOnly : WindowKind::other;
    // A dialog with no window to belong to stands on its own, as a zenity window does.
    if (!c.types.empty() && c.types.front() == a._NET_WM_WINDOW_TYPE_DIALOG && !c.transient) return WindowKind::switcherOnly;
    // These understood types make a window other. A type outside this list and not NORMAL is
    // skipped, so the next type in the list decides.
    const xcb_atom_t known[] = {a._NET_WM_WINDOW_TYPE_DIALOG,       a._NET_WM_WINDOW_TYPE_UTILITY, a._NET_WM_WINDOW_TYPE_TOOLBAR,
                                a._NET_WM_WINDOW_TYPE_MENU,         a._NET_WM_WINDOW_TYPE_SPLASH,  a._NET_WM_WINDOW_TYPE_DOCK,
                                a._NET_WM_WINDOW_TYPE_DESKTOP,      a._NET_WM_WINDOW_TYPE_NOTIFICATION};
    // The first type we understand decides, as for the window manager.
    for (auto type : c.types) {
        if (type == a._NET_WM_WINDOW_TYPE_NORMAL) return WindowKind::standard;
        if (std::find(std::begin(known), std::end(known), type) != std::end(known)) return WindowKind::other;
    }
    // No type was understood, so a transient window counts as other and any other window as
    // standard. For example, types {unknown atom, DIALOG} on a non-transient window pass the
    // dialog test above, because the first type is not DIALOG, and then return other from the
    // loop.
    return c.transient ? WindowKind::other : WindowKind::standard;
}

// The first understood type sets the layer: -1 for the desktop, 0 for normal and dialog, 3 for
// utility-like types and 20 for docks. A window with no understood type gets 0. onScreenWindows
// also gives our own panels 3.
int X11Desktop::layerOf(const ClientWindow& c) const {
    const auto& a = x_->atoms();
    for (auto type : c.types) {
        if (type == a._NET_WM_WINDOW_TYPE_NORMAL || type == a._NET_WM_WINDOW_TYPE_DIALOG) return 0;
        if (type == a._NET_WM_WINDOW_TYPE_DOCK) return 20;
        if (type == a._NET_WM_WINDOW_TYPE_DESKTOP) return -1;
        if (type == a._NET_WM_WINDOW_TYPE_UTILITY || type == a._NET_WM_WINDOW_TYPE_TOOLBAR ||
            type == a._NET_WM_WINDOW_TYPE_MENU || type == a._NET_WM_WINDOW_TYPE_SPLASH ||
            type == a._NET_WM_WINDOW_TYPE_NOTIFICATION)
            return 3;
    }
    return 0;
}

bool X11Desktop::minimized(const ClientWindow& c) const {
    // The EWMH hidden state always counts as minimized.
    if (c.hasState(x_->atoms()._NET_WM_STATE_HIDDEN)) return true;
    // Without the EWMH state, iconic counts only on the current desktop: elsewhere it just is not shown.
    const bool here = !c.desktop || *c.desktop == allDesktops || !cache_->currentDesktop() || *c.desktop == *cache_->currentDesktop();
    return c.wmState == iconicState && here;
}

std::optional<std::vector<WindowElement>> X11Desktop::windows(std::int32_t pid) {
    // nullopt means disconnected. A pid of 0 or less gives an empty list, since pid() returns 0
    // for windows whose owner is unknown and those would otherwise match.
    if (!connected()) return std::nullopt;
    std::vector<WindowElement> out;
    if (pid <= 0) return out;
    for (auto id : cache_->clientOrder())
        if (auto c = cache_->client(id); c && c->pid() == pid) out.push_back({id});
    return out;
}

std::optional<WindowKind> X11Desktop::kind(WindowElement e) {
    auto c = client(e);
    if (!c) return std::nullopt;
    return kindOf(*c);
}

std::optional<Rect> X11Desktop::frame(WindowElement e) {
    auto c = client(e);
    // nullopt until the cache has read the window's geometry at least once.
    if (!c || !c->geometryKnown) return std::nullopt;
    return c->frame();
}

std::optional<std::string> X11Desktop::title(WindowElement e) {
    auto c = client(e);
    if (!c) return std::nullopt;
    return c->title();
}

std::optional<bool> X11Desktop::isMinimized(WindowElement e) {
    auto c = client(e);
    if (!c) return std::nullopt;
    return minimized(*c);
}

std::optional<bool> X11Desktop::isFullScreen(WindowElement e) {
    auto c = client(e);
    if (!c) return std::nullopt;
    return c->hasState(x_->atoms()._NET_WM_STATE_FULLSCREEN);
}

std::optional<bool> X11Desktop::takesFocus(WindowElement e) {
    auto c = client(e);
    if (!c) return std::nullopt;
    // Under ICCCM a window takes focus either by the input hint or by WM_TAKE_FOCUS. A window with
    // neither is reported as one that never takes focus.
    return c->inputHint || c->acceptsTakeFocus;
}

std::optional<double> X11Desktop::titleBarHeight(WindowElement e) {
    auto c = client(e);
    if (!c || !c->geometryKnown) return std::nullopt;
    // A window drawing its own decoration has no _NET_FRAME_EXTENTS of its window manager.
    return c->decoration.top;
}

std::optional<std::uint32_t> X11Desktop::windowNumber(WindowElement e) {
    auto c = client(e);
    if (!c) return std::nullopt;
    // The X window id itself, given only for a client the cache knows.
    return c->id;
}

std::optional<WindowElement> X11Desktop::activeWindow() {
    // The active window counts only when it is a known client. frontmostApplication relies on this
    // when it dereferences the client.
    if (!connected() || !cache_->client(cache_->activeWindow())) return std::nullopt;
    return WindowElement{cache_->activeWindow()};
}

std::optional<int> X11Desktop::desktop(WindowElement e) {
    auto c = client(e);
    if (!c || !c->desktop) return std::nullopt;
    // The all-desktops value is mapped to -1, the same value moveToDesktop accepts for it.
    return *c->desktop == allDesktops ? -1 : int(*c->desktop);
}

std::optional<int> X11Desktop::currentDesktop() {
    if (!connected() || !cache_->currentDesktop()) return std::nullopt;
    return int(*cache_->currentDesktop());
}

// ---- window writes --------------------------------------------------------------------------

std::optional<WriteResult> X11Desktop::refuseWrite(const ClientWindow* c) {
    // Denial applies only while the connection is up. After a loss, client() yields null, so the
    // write fails instead of being denied.
    if (!lostReported_ && !cache_->windowManagerAnswers()) return WriteResult::controlDenied;
    if (!c) return WriteResult::failed;
    return std::nullopt;
}

WriteResult X11Desktop::sent() {
    // While writes are held nothing is flushed. The result reflects only a loss that is already
    // known, and endWrites flushes later.
    if (heldWrites_ > 0) return lostReported_ ? WriteResult::failed : WriteResult::ok;
    xcb_flush(x_->get());
    checkConnection();
    return lostReported_ ? WriteResult::failed : WriteResult::ok;
}

void X11Desktop::beginWrites() { ++heldWrites_; }

// Counts nested begin/end pairs. An end with no matching begin is ignored at zero, and only the
// outermost end flushes.
void X11Desktop::endWrites() {
    if (heldWrites_ == 0 || --heldWrites_ > 0) return;
    xcb_flush(x_->get());
    checkConnection();
}

void X11Desktop::unmaximize(const ClientWindow& c) {
    // Sent even when the cache shows no maximised state: the state may still be on its way to us.
    const auto& a = x_->atoms();
    // Data: action 0 (remove), both maximized states, source indication pager.
    x_->sendToWindowManager(c.id, a._NET_WM_STATE,
                            {0 /* remove */, a._NET_WM_STATE_MAXIMIZED_VERT, a._NET_WM_STATE_MAXIMIZED_HORZ, sourcePager, 0});
}

bool X11Desktop::maximized(const ClientWindow& c) const {
    const auto& a = x_->atoms();
    // Maximized on either axis counts, so a window maximized in one direction is also restored
    // before it is moved.
    return c.hasState(a._NET_WM_STATE_MAXIMIZED_VERT) || c.hasState(a._NET_WM_STATE_MAXIMIZED_HORZ);
}

void X11Desktop::moveResize(const ClientWindow& c, std::uint32_t flags, std::array<std::uint32_t, 4> v) {
    // Every move or resize first asks to unmaximize, so the geometry is requested for a restored
    // window.
    unmaximize(c);
    constexpr std::uint32_t northWest = 1;
    // EWMH layout of data.l[0]: gravity in bits 0–7 (1 is NorthWest), bits 8–11 flag which of x,
    // y, width and height are present, bits 12–13 hold the source. sourcePager << 12 is 2 << 12.
    x_->sendToWindowManager(c.id, x_->atoms()._NET_MOVERESIZE_WINDOW,
                            {northWest | flags | (sourcePager << 12), v[0], v[1], v[2], v[3]});
}

WriteResult X11Desktop::setPosition(WindowElement e, Point p) {
    auto c = client(e);
    if (auto refused = refuseWrite(c)) return *refused;
    if (!maximized(*c)) {
        // A position sent now cancels any position still waiting for a restore, so a later retry
        // cannot undo this move.
        if (auto asked = framesAfterRestore_.find(c->id); asked != framesAfterRestore_.end()) asked->second.position.reset();
        sendPosition(*c, p);
        return sent();
    }
    unmaximize(*c);
    // The window is still maximized: it is unmaximized now and the position is sent once
    // sendFramesAfterRestore sees it restored.
    askAfterRestore(*c).position = p;
    return sent();
}

void X11Desktop::sendPosition(const ClientWindow& c, Point p) {
    // The size comes from currentClientSize, so a move right after a resize keeps the size just
    // asked for even before the server reports it.
    const Point at = requestedPosition(p, c.shadow);
    const Size size = currentClientSize(c);
    // Bits 8–11 are all set: x, y, width and height are given.
    moveResize(c, (1u << 8) | (1u << 9) | (1u << 10) | (1u << 11),
               {std::uint32_t(std::int32_t(std::lround(at.x))), std::uint32_t(std::int32_t(std::lround(at.y))),
                std::uint32_t(std::lround(size.width)), std::uint32_t(std::lround(size.height))});
}

X11Desktop::FrameAfterRestore& X11Desktop::askAfterRestore(const ClientWindow& c) {
    // try_emplace keeps a position or frame size asked earlier, so position and size can wait
    // together. The timer is scheduled again on every request, and the sent markers are reset so
    // the new request is sent again.
    auto it = framesAfterRestore_.try_emplace(c.id).first;
    tasks_.after(restoreWait, [this] { sendFramesAfterRestore(); });
    it->second.askedAt = scheduler_.now();
    it->second.positionSent = false;
    it->second.sentClientSize.reset();
    return it->second;
}

// For example, 800×600 was sent while the cache still shows 640×480: 800×600 is returned. The
// entry is dropped once the cache shows the sent size or sizeReportWait has passed.
Size X11Desktop::currentClientSize(const ClientWindow& c) {
    auto it = sentSizes_.find(c.id);
    if (it == sentSizes_.end()) return c.clientRect.size;
    if (c.clientRect.size == it->second.clientSize || scheduler_.now() - it->second.sentAt >= sizeReportWait) {
        sentSizes_.erase(it);
        return c.clientRect.size;
    }
    return it->second.clientSize;
}

Size X11Desktop::sendSize(const ClientWindow& c, Size frameSize) {
    const Size size = requestedClientSize(frameSize, c.decoration, c.shadow);
    // Only bits 10–11 are set, so the zero x and y are not used.
    moveResize(c, (1u << 10) | (1u << 11), {0, 0, std::uint32_t(std::lround(size.width)), std::uint32_t(std::lround(size.height))});
    const Seconds now = scheduler_.now();
    // Old entries are pruned on each send, which bounds sentSizes_ by the windows resized within
    // sizeReportWait.
    std::erase_if(sentSizes_, [&](const auto& kv) { return now - kv.second.sentAt >= sizeReportWait; });
    // The rounded size is stored, so the cache's integer size can match it exactly in
    // currentClientSize.
    sentSizes_[c.id] = {{double(std::lround(size.width)), double(std::lround(size.height))}, now};
    return size;
}

WriteResult X11Desktop::setSize(WindowElement e, Size s) {
    auto c = client(e);
    if (auto refused = refuseWrite(c)) return *refused;
    if (!maximized(*c)) {
        // Same pattern as setPosition: a size sent now clears any pending restored size, and a
        // maximized window gets its size after it is restored.
        if (auto asked = framesAfterRestore_.find(c->id); asked != framesAfterRestore_.end()) asked->second.frameSize.reset();
        sendSize(*c, s);
        return sent();
    }
    unmaximize(*c);
    askAfterRestore(*c).frameSize = s;
    return sent();
}

// Runs from the timer and from every dispatchChanges. A position is sent once. A size is sent
// again whenever the client size derived from the frame and the current decoration and shadow
// differs from the last one sent, for example when the restored window's decoration changes.
void X11Desktop::sendFramesAfterRestore() {
    if (lostReported_) return;
    bool any = false;
    for (auto it = framesAfterRestore_.begin(); it != framesAfterRestore_.end();) {
        auto c = cache_->client(it->first);
        auto& asked = it->second;
        if (c && !maximized(*c)) {
            if (asked.position && !asked.positionSent) {
                sendPosition(*c, *asked.position);
                asked.positionSent = any = true;
            }
            if (asked.frameSize && requestedClientSize(*asked.frameSize, c->decoration, c->shadow) != asked.sentClientSize) {
                asked.sentClientSize = sendSize(*c, *asked.frameSize);
                any = true;
            }
        }
        // A window manager that keeps it maximised past the moment refused the frame.
        if (!c || scheduler_.now() - asked.askedAt >= restoreWait)
            it = framesAfterRestore_.erase(it);
        else
            ++it;
    }
    // These sends bypass sent(), so they are flushed here, and only when something went out.
    if (any) xcb_flush(x_->get());
}

WriteResult X11Desktop::setMinimized(WindowElement e, bool minimize) {
    // Unminimizing is done by activating the window.
    if (!minimize) return activate(e);
    auto c = client(e);
    if (auto refused = refuseWrite(c)) return *refused;
    // ICCCM WM_CHANGE_STATE asks the window manager to iconify the window.
    x_->sendToWindowManager(c->id, x_->atoms().WM_CHANGE_STATE, {iconicState, 0, 0, 0, 0});
    return sent();
}

WriteResult X11Desktop::activate(WindowElement e) {
    auto c = client(e);
    if (auto refused = refuseWrite(c)) return *refused;
    // Data: source pager, CurrentTime as the timestamp, and the currently active window as the
    // requester's active window.
    x_->sendToWindowManager(c->id, x_->atoms()._NET_ACTIVE_WINDOW, {sourcePager, XCB_CURRENT_TIME, cache_->activeWindow(), 0, 0});
    return sent();
}

WriteResult X11Desktop::raise(WindowElement e) {
    auto c = client(e);
    if (auto refused = refuseWrite(c)) return *refused;
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    // Sent straight to the server as a stack-mode configure request, not as a client message to
    // the window manager.
    xcb_configure_window(x_->get(), c->id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    return sent();
}

WriteResult X11Desktop::pressClose(WindowElement e) {
    auto c = client(e);
    if (auto refused = refuseWrite(c)) return *refused;
    // The window manager kills a client that cannot be asked to close; Velmora only ever asks.
    if (!c->acceptsDelete) return WriteResult::failed;
    // For _NET_CLOSE_WINDOW the timestamp comes first and the source second, the reverse of
    // _NET_ACTIVE_WINDOW.
    x_->sendToWindowManager(c->id, x_->atoms()._NET_CLOSE_WINDOW, {XCB_CURRENT_TIME, sourcePager, 0, 0, 0});
    return sent();
}

WriteResult X11Desktop::pressZoom(WindowElement e) {
    auto c = client(e);
    if (auto refused = refuseWrite(c)) return *refused;
    // The window manager toggles: our cached state may lag behind a zoom just asked for.
    const auto& a = x_->atoms();
    constexpr std::uint32_t toggle = 2;
    x_->sendToWindowManager(c->id, a._NET_WM_STATE,
                            {toggle, a._NET_WM_STATE_MAXIMIZED_VERT, a._NET_WM_STATE_MAXIMIZED_HORZ, sourcePager, 0});
    return sent();
}

WriteResult X11Desktop::switchToDesktop(int desktop) {
    // refuseWrite with null returns failed as well, but only controlDenied is taken from it here,
    // because no client is involved.
    if (auto refused = refuseWrite(nullptr); refused && *refused == WriteResult::controlDenied) return *refused;
    if (desktop < 0 || !connected()) return WriteResult::failed;
    x_->sendToWindowManager(x_->root(), x_->atoms()._NET_CURRENT_DESKTOP, {std::uint32_t(desktop), 0, 0, 0, 0});
    return sent();
}

WriteResult X11Desktop::moveToDesktop(WindowElement e, int desktop) {
    auto c = client(e);
    if (auto refused = refuseWrite(c)) return *refused;
    // -1 means all desktops. Anything lower fails without sending.
    if (desktop < -1) return WriteResult::failed;
    x_->sendToWindowManager(c->id, x_->atoms()._NET_WM_DESKTOP,
                            {desktop == -1 ? allDesktops : std::uint32_t(desktop), sourcePager, 0, 0, 0});
    return sent();
}

// ---- window list ----------------------------------------------------------------------------

WindowListEntry X11Desktop::entryOf(const ClientWindow& c) const {
    return WindowListEntry{c.id, c.pid(), layerOf(c), c.frame(), c.title()};
}

std::optional<std::vector<WindowListEntry>> X11Desktop::allWindows() {
    if (!connected()) return std::nullopt;
    std::vector<WindowListEntry> out;
    out.reserve(cache_->clientOrder().size());
    for (auto id : cache_->clientOrder())
        if (auto c = cache_->client(id); c && c->geometryKnown) out.push_back(entryOf(*c));
    return out;
}

std::optional<std::vector<WindowListEntry>> X11Desktop::onScreenWindows() {
    if (!connected()) return std::nullopt;
    std::vector<WindowListEntry> out;
    const std::int32_t own = ownProcessIdentifier();
    const auto byTopLevel = cache_->clientsByTopLevel();
    // Front to back, so the first entry that contains a point is the topmost window there.
    for (auto id : cache_->topLevelsFrontToBack()) {
        const TopLevel* top = cache_->topLevel(id);
        // Unmapped top levels are skipped, along with any clients under them.
        if (!top || !top->mapped) continue;
        if (auto clients = byTopLevel.find(id); clients != byTopLevel.end()) {
            for (auto c : clients->second)
                if (c->viewable && c->geometryKnown) out.push_back(entryOf(*c));
        } else if (top->overrideRedirect && top->ownerPid == own) {
            // Our own unmanaged panels count too: the pointer may be over one of them.
            out.push_back(WindowListEntry{id, own, 3, top->rect, ""});
        }
    }
    return out;
}

// ---- applications ---------------------------------------------------------------------------

const ClientWindow* X11Desktop::representative(std::int32_t pid) {
    // Returns the first standard window in client-list order, or else the first window of any
    // kind. Null when no window has this pid.
    const ClientWindow* first = nullptr;
    for (auto id : cache_->clientOrder()) {
        auto c = cache_->client(id);
        if (!c || c->pid() != pid) continue;
        if (kindOf(*c) == WindowKind::standard) return c;
        if (!first) first = c;
    }
    return first;
}

const X11Desktop::Identity& X11Desktop::identity(const ClientWindow& c) {
    // A newline separates the four fields, so "ab"+"c" and "a"+"bc" give different keys.
    const std::string key = c.applicationId + '\n' + c.desktopFile + '\n' + c.instance + '\n' + c.windowClass;
    if (auto it = identities_.find(key); it != identities_.end()) return it->second;
    // Lookup order: application id, then desktop file, then instance and class. Ids go through
    // isSafeIdentifier before they are used.
    auto lookup = [&]() -> const DesktopEntry* {
        const DesktopEntry* e = nullptr;
        if (isSafeIdentifier(c.applicationId)) e = entries().byId(c.applicationId);
        if (!e && isSafeIdentifier(c.desktopFile)) e = entries().byId(c.desktopFile);
        if (!e) e = entries().byWindowClass(c.instance, c.windowClass);
        return e;
    };
    const DesktopEntry* entry = lookup();
    // A miss rescans at most once per interval. Remembered identities are cleared because misses
    // saved earlier may now resolve.
    if (!entry && scheduler_.now() - lastEntryScan_ >= entryRescanInterval) {
        // An application installed since the last scan.
        lastEntryScan_ = scheduler_.now();
        entries().rescan();
        identities_.clear();
        entry = lookup();
    }
    if (identities_.size() >= maxRememberedIdentities) identities_.clear();  // a client cycling its class
    Identity id;
    // Fallbacks: the desktop entry, then the window class if it is a safe identifier, then the
    // pid, e.g. "pid.1234".
    if (entry) {
        id = {entry->id, entry->name, entry->icon};
    } else if (isSafeIdentifier(c.windowClass)) {
        id = {c.windowClass, c.windowClass, std::nullopt};
    } else {
        id = {"pid." + std::to_string(c.pid()), std::nullopt, std::nullopt};
    }
    // The reference stays valid across later inserts into the unordered_map, but not past the next
    // clear of identities_.
    return identities_.emplace(key, std::move(id)).first->second;
}

std::optional<RunningApplication> X11Desktop::application(std::int32_t pid) {
    auto c = representative(pid);
    if (!c) return std::nullopt;
    const auto& id = identity(*c);
    RunningApplication app;
    app.pid = pid;
    // Our own process is never regular, even when its representative window is standard.
    app.isRegular = pid != ownProcessIdentifier() && kindOf(*c) == WindowKind::standard;
    app.bundleIdentifier = id.bundleIdentifier;
    app.name = id.name;
    // The icon comes through the cache, which reads it on first use.
    app.icon = cache_->icon(c->id);
    app.iconName = id.iconName;
    return app;
}

std::vector<RunningApplication> X11Desktop::runningApplications() {
    std::vector<RunningApplication> out;
    if (!connected()) return out;
    std::unordered_set<std::int32_t> seen;
    for (auto id : cache_->clientOrder()) {
        auto c = cache_->client(id);
        // One application per pid, in the order of its first window in the client list. Unknown
        // pids are skipped.
        if (!c || c->pid() <= 0 || !seen.insert(c->pid()).second) continue;
        if (auto app = application(c->pid())) out.push_back(std::move(*app));
    }
    return out;
}

std::optional<std::int32_t> X11Desktop::frontmostApplication() {
    auto active = activeWindow();
    if (!active) return std::nullopt;
    // activeWindow() returned a value only for a known client, so the lookup here finds one.
    const std::int32_t pid = cache_->client(xcb_window_t(active->value))->pid();
    if (pid <= 0) return std::nullopt;
    return pid;
}

bool X11Desktop::activateApplication(std::int32_t pid) {
    if (!connected() || pid <= 0) return false;
    // Its frontmost shown standard window, else any standard one, else any.
    const ClientWindow* best = nullptr;
    const auto byTopLevel = cache_->clientsByTopLevel();
    // Front to back, and the `!best` test keeps the first match, which is the frontmost. Without a
    // shown standard window, representative picks one.
    for (auto top : cache_->topLevelsFrontToBack()) {
        auto clients = byTopLevel.find(top);
        if (clients == byTopLevel.end()) continue;
        for (auto c : clients->second)
            if (!best && c->pid() == pid && kindOf(*c) == WindowKind::standard && !minimized(*c)) best = c;
    }
    if (!best) best = representative(pid);
    return best && activate({best->id}) == WriteResult::ok;
}

const DesktopEntry* X11Desktop::installedEntry(const std::string& id, bool rescanOnMiss) {
    if (!isSafeIdentifier(id)) return nullptr;
    const DesktopEntry* entry = entries().byId(id);
    // rescanOnMiss forces a rescan. Otherwise a miss rescans only after entryRescanInterval.
    if (!entry && (rescanOnMiss || scheduler_.now() - lastEntryScan_ >= entryRescanInterval)) {
        // An application installed since the last scan.
        entries().rescan();
        lastEntryScan_ = scheduler_.now();
        identities_.clear();
        entry = entries().byId(id);
    }
    return entry;
}

bool X11Desktop::launch(const DesktopEntry& entry, const std::optional<std::string>& folder) {
    // A command that cannot be built from the entry's Exec fails the launch. The entry's working
    // directory wins over the folder.
    auto arguments = DesktopEntryCommand::arguments(entry.exec, {folder, entry.icon, entry.name});
    if (!arguments) return false;
    return spawn(*arguments, entry.workingDirectory ? entry.workingDirectory : folder);
}

bool X11Desktop::openApplication(const std::string& bundleIdentifier) {
    const DesktopEntry* entry = installedEntry(bundleIdentifier, true);
    return entry && launch(*entry, std::nullopt);
}

std::optional<InstalledApplication> X11Desktop::installedApplication(const std::string& id) {
    const DesktopEntry* entry = installedEntry(id, false);
    if (!entry) return std::nullopt;
    return InstalledApplication{entry->id, entry->name, entry->icon};
}

std::vector<InstalledApplication> X11Desktop::installedApplications() {
    entries().rescan();
    lastEntryScan_ = scheduler_.now();
    identities_.clear();
    std::vector<InstalledApplication> out;
    for (const auto& entry : entries().all())
        if (!entry.noDisplay && !entry.exec.empty()) out.push_back({entry.id, entry.name, entry.icon});
    std::ranges::sort(out, [](const auto& a, const auto& b) { return std::tie(a.name, a.id) < std::tie(b.name, b.id); });
    return out;
}

std::optional<std::string> X11Desktop::folderApplication() { return entries().defaultApplication("inode/directory"); }

bool X11Desktop::openFolderWith(const std::string& applicationID, const std::string& path) {
    // Only an absolute path with no NUL is accepted, since a NUL would cut the argument short in
    // exec.
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) return false;
    const DesktopEntry* entry = installedEntry(applicationID, true);
    return entry && launch(*entry, path);
}

bool X11Desktop::openUrl(const std::string& url) {
    // A leading '-' would be read as an option by the opener.
    if (url.empty() || url[0] == '-' || url.size() > 8192 ||
        std::any_of(url.begin(), url.end(), [](char ch) { return (unsigned char)ch < 0x20 || ch == 0x7F; }))
        return false;
    return spawn({"xdg-open", url});
}

bool X11Desktop::openFolder(const std::string& path) {
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) return false;
    return spawn({"xdg-open", path});
}

bool X11Desktop::spawn(const std::vector<std::string>& command, const std::optional<std::string>& workingDirectory) {
    std::vector<char*> argv;
    for (const auto& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int report[2];
    // The pipe is close-on-exec, so a successful exec closes the write end without writing
    // anything.
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    // Two forks so the program is nobody's zombie; the pipe tells whether exec worked.
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        close(report[0]);
        // The grandchild runs the program. The intermediate child exits at once, so the program is
        // reparented and never waited for here.
        if (fork() == 0) {
            setsid();
            // The program gets none of our descriptors (the X connection among them).
            for (int fd = 3; fd < 1024; ++fd)
                if (fd != report[1]) close(fd);
            // A folder gone meanwhile still lets the program start, where Velmora runs.
            if (workingDirectory) (void)!chdir(workingDirectory->c_str());
            execvp(argv[0], argv.data());
            const int error = errno;
            (void)!write(report[1], &error, sizeof error);
        }
        // Reached by the intermediate child and by a grandchild whose exec failed after it wrote
        // errno.
        _exit(0);
    }
    close(report[1]);
    int status = 0;
    // Reaps only the intermediate child, which exits right after its fork.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    int error = 0;
    ssize_t n;
    // Blocks until every write end is closed: by the exec, or by the failed grandchild exiting
    // after its write.
    while ((n = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {}
    close(report[0]);
    // Zero bytes read means end of file with no error written, so the exec worked. An errno read
    // gives false.
    return n == 0;
}

ProcessState X11Desktop::processState(std::int32_t pid) {
    if (pid <= 0) return ProcessState::unknown;
    // Signal 0 only probes. EPERM means the process exists but belongs to someone else, so it is
    // unknown rather than gone.
    if (kill(pid, 0) == 0) return ProcessState::alive;
    return errno == ESRCH ? ProcessState::gone : ProcessState::unknown;
}

std::int32_t X11Desktop::ownProcessIdentifier() { return getpid(); }

void X11Desktop::setEventHandlers(DesktopEvents events) { events_ = std::move(events); }

void X11Desktop::dispatchChanges() {
    if (lostReported_) return;
    // Restore retries also run on every event batch, not just on their timer.
    sendFramesAfterRestore();
    // A replaced window manager keeps trust but is a new one to work with: say so too.
    if (trustedManager() != lastTrustedManager_) {
        lastTrustedManager_ = trustedManager();
        if (events_.trustMayHaveChanged) events_.trustMayHaveChanged();
    }
    if (const std::int32_t active = frontmostApplication().value_or(0); active != lastActivePid_) {
        lastActivePid_ = active;
        // Our own process becoming active may change trust, so that is reported too.
        // applicationActivated is sent only for a known pid.
        if (active == ownProcessIdentifier() && events_.trustMayHaveChanged) events_.trustMayHaveChanged();
        if (active > 0 && events_.applicationActivated)
            if (auto app = application(active)) events_.applicationActivated(*app);
    }
    std::unordered_set<std::int32_t> withWindows;
    for (auto id : cache_->clientOrder())
        if (auto c = cache_->client(id); c && c->pid() > 0) withWindows.insert(c->pid());
    for (auto pid : withWindows) {
        // A known pid that has windows again is no longer departed.
        if (knownApplications_.count(pid)) {
            departed_.erase(pid);
            continue;
        }
        // Only a regular application launches; the cheap test first, as this runs on every event batch.
        auto c = representative(pid);
        // The new pid must have a standard representative and not be our own process. Only then is
        // it known and announced as launched.
        if (!c || pid == ownProcessIdentifier() || kindOf(*c) != WindowKind::standard) continue;
        auto app = application(pid);
        if (!app) continue;
        knownApplications_.emplace(pid, *app);
        if (events_.applicationLaunched) events_.applicationLaunched(*app);
    }
    for (auto it = knownApplications_.begin(); it != knownApplications_.end();) {
        const std::int32_t pid = it->first;
        if (withWindows.count(pid)) {
            ++it;
            continue;
        }
        // Still alive, or not provable gone: try_emplace keeps the time it was first seen without
        // windows.
        if (processState(pid) != ProcessState::gone) {
            departed_.try_emplace(pid, scheduler_.now());
            ++it;
            continue;
        }
        departed_.erase(pid);
        // Gone: it is moved out, marked terminated and reported once.
        RunningApplication app = std::move(it->second);
        it = knownApplications_.erase(it);
        app.isTerminated = true;
        if (events_.applicationTerminated) events_.applicationTerminated(app);
    }
    // A process may outlive its last window by a moment; look again for a while, then on changes only.
    const bool recent = std::any_of(departed_.begin(), departed_.end(), [&](const auto& entry) {
        return scheduler_.now() - entry.second < departedCheckLimit;
    });
    if (recent && !departedCheck_) {
        // The task handle is kept so the poll is cancelled once no departure is recent.
        departedCheck_ = tasks_.every(departedCheckInterval, [this] { dispatchChanges(); });
    } else if (!recent && departedCheck_) {
        tasks_.cancel(*departedCheck_);
        departedCheck_.reset();
    }
}

// ---- permission -----------------------------------------------------------------------------

bool X11Desktop::isTrusted() { return connected() && cache_->windowManagerAnswers(); }

// 0 while untrusted. Otherwise the check window id, which identifies the window manager in use.
std::uint32_t X11Desktop::trustedManager() { return isTrusted() ? cache_->windowManagerCheckWindow() : 0; }

bool X11Desktop::requestTrust() {
    if (!connected()) return false;
    // A synchronous recheck. The change is dispatched on the next turn, not inside the caller.
    cache_->recheckWindowManager();
    tasks_.nextTurn([this] { dispatchChanges(); });  // not from inside the caller's own request
    return isTrusted();
}

void X11Desktop::openPermissionSettings() {}

DesktopSupport X11Desktop::desktopSupport() {
    DesktopSupport support;
    if (!isTrusted()) return support;
    support.windowImages = thumbnails_->available();
    const auto& a = x_->atoms();
    const xcb_window_t check = cache_->windowManagerCheckWindow();
    // Both requests go out before either reply is taken, so the two reads share one wait.
    auto nameCookie = x_->requestProperty(check, a._NET_WM_NAME, 256);
    auto supportedCookie = x_->requestProperty(x_->root(), a._NET_SUPPORTED, 4096);
    auto name = x_->takeProperty(nameCookie);
    // The name is used only when typed UTF8_STRING. Otherwise it is empty, and then reported as
    // "EWMH".
    support.windowManager = name && name->type() == a.UTF8_STRING ? decodeText(name->bytes(), TextEncoding::utf8) : std::string();
    if (support.windowManager->empty()) support.windowManager = "EWMH";
    const auto supported = x_->takeProperty(supportedCookie);
    // With no _NET_SUPPORTED every used atom is reported missing.
    const auto listed = supported ? supported->cardinals() : std::span<const std::uint32_t>{};
    const std::pair<xcb_atom_t, const char*> used[] = {
        {a._NET_ACTIVE_WINDOW, "_NET_ACTIVE_WINDOW"},       {a._NET_CLIENT_LIST_STACKING, "_NET_CLIENT_LIST_STACKING"},
        {a._NET_WM_STATE, "_NET_WM_STATE"},                 {a._NET_WM_STATE_FULLSCREEN, "_NET_WM_STATE_FULLSCREEN"},
        {a._NET_WM_STATE_MAXIMIZED_VERT, "_NET_WM_STATE_MAXIMIZED_VERT"},
        {a._NET_WM_DESKTOP, "_NET_WM_DESKTOP"},             {a._NET_CURRENT_DESKTOP, "_NET_CURRENT_DESKTOP"},
        {a._NET_WORKAREA, "_NET_WORKAREA"},                 {a._NET_FRAME_EXTENTS, "_NET_FRAME_EXTENTS"},
        {a._NET_MOVERESIZE_WINDOW, "_NET_MOVERESIZE_WINDOW"}, {a._NET_CLOSE_WINDOW, "_NET_CLOSE_WINDOW"}};
    for (const auto& [atom, atomName] : used)
        if (std::find(listed.begin(), listed.end(), atom) == listed.end()) support.missingRequests.emplace_back(atomName);
    return support;
}

// ---- screens --------------------------------------------------------------------------------

std::vector<Screen> X11Desktop::screens() {
    // Empty when disconnected.
    std::vector<Screen> out;
    if (!connected()) return out;
    const Size root = cache_->rootSize();
    std::vector<Strut> struts;
    for (auto id : cache_->clientOrder()) {
        auto c = cache_->client(id);
        // Minimized windows' struts are ignored, so a hidden panel does not shrink the usable
        // area.
        if (!c || minimized(*c)) continue;
        if (auto s = parseStrut(c->strutPartial, c->strut, root)) struts.push_back(*s);
    }
    const auto desktopArea = cache_->desktopWorkArea();
    auto screen = [&](std::string name, Rect frame) {
        // A window manager that publishes each monitor's work area knows best; else subtract struts,
        // and keep within the desktop's work area, which covers panels of the window manager's own
        // that have no strut (fluxbox's toolbar).
        for (const auto& area : cache_->workAreas())
            if (frame.contains(area.origin) && area.maxX() <= frame.maxX() && area.maxY() <= frame.maxY())
                return Screen{std::move(name), frame, area};
        Rect usable = usableFrame(frame, root, struts);
        // Intersected only when the two overlap, so a desktop work area on another monitor cannot
        // empty this one.
        if (desktopArea && desktopArea->intersects(usable)) usable = intersection(usable, *desktopArea);
        return Screen{std::move(name), frame, usable};
    };
    for (const auto& m : cache_->monitors()) out.push_back(screen(m.name, m.frame));
    // Without monitor data, a single screen covers the root window, if the root size is known.
    if (out.empty() && root.width > 0) out.push_back(screen("screen", Rect(0, 0, root.width, root.height)));
    return out;
}

// ---- input ----------------------------------------------------------------------------------

namespace {
// The pointer position in root coordinates and the key and button mask from one query.
struct PointerState {
    Point location;
    std::uint16_t mask = 0;
};
PointerState queryPointer(XConnection& x) {
    // One blocking round trip. A failed query gives the origin and an empty mask.
    Reply<xcb_query_pointer_reply_t> r(xcb_query_pointer_reply(x.get(), xcb_query_pointer(x.get(), x.root()), nullptr));
    if (!r) return {};
    return {Point{double(r->root_x), double(r->root_y)}, r->mask};
}
}  // namespace

std::uint32_t X11Desktop::currentModifierFlags() {
    if (!connected()) return 0;
    const auto mask = queryPointer(*x_).mask;
    std::uint32_t flags = 0;
    if (mask & XCB_MOD_MASK_SHIFT) flags |= ModifierFlag::shift;
    if (mask & XCB_MOD_MASK_CONTROL) flags |= ModifierFlag::control;
    // Mod1 is taken as alt and Mod4 as super.
    if (mask & XCB_MOD_MASK_1) flags |= ModifierFlag::alt;
    if (mask & XCB_MOD_MASK_4) flags |= ModifierFlag::super;
    return flags;
}

Point X11Desktop::pointerLocation() { return connected() ? queryPointer(*x_).location : Point{}; }

std::uint32_t X11Desktop::pressedMouseButtons() {
    if (!connected()) return 0;
    const auto mask = queryPointer(*x_).mask;
    std::uint32_t buttons = 0;
    // X numbers the middle button 2 and the secondary button 3, so buttons 2 and 3 swap places in
    // these bits.
    if (mask & XCB_BUTTON_MASK_1) buttons |= 1u << 0;  // primary
    if (mask & XCB_BUTTON_MASK_3) buttons |= 1u << 1;  // secondary
    if (mask & XCB_BUTTON_MASK_2) buttons |= 1u << 2;  // middle
    return buttons;
}

void X11Desktop::setKeyboardHandlers(KeyboardHandlers handlers) {
    // keyboard_ may be null. Each keyboard call then does nothing or returns false.
    if (keyboard_) keyboard_->setHandlers(std::move(handlers));
}

void X11Desktop::setKeyGrabs(const std::vector<KeyCombination>& combinations) {
    if (keyboard_ && connected()) keyboard_->setGrabs(combinations);
}

bool X11Desktop::holdKeyboard() { return keyboard_ && connected() && keyboard_->hold(); }

void X11Desktop::releaseKeyboard() {
    if (keyboard_) keyboard_->release();
}

void X11Desktop::watchPointerPresses(bool watched) {
    if (keyboard_) keyboard_->watchPresses(watched);
}

bool X11Desktop::watchPointerMotion(std::function<void()> moved) {
    return keyboard_ && connected() && keyboard_->watchPointer(std::move(moved));
}

// ---- thumbnails -----------------------------------------------------------------------------

bool X11Desktop::isAvailable() { return connected() && thumbnails_->available(); }

void X11Desktop::keepImagesReady(bool ready) {
    // Does nothing while disconnected.
    if (connected()) thumbnails_->keepReady(ready);
}

std::optional<Image> X11Desktop::capture(WindowElement e, Size maximum) {
    auto c = client(e);
    // The top level is captured, not the client window, so the image includes the window manager's
    // frame. A window not viewable, or with no known top level, gives nothing.
    if (!c || !c->viewable || c->topLevel == XCB_WINDOW_NONE) return std::nullopt;
    return thumbnails_->capture(c->topLevel, maximum);
}

}  // namespace corvane
