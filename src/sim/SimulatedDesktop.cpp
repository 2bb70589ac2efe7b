/*
 * Keeps an in-memory desktop for tests: a vector of windows, a front-to-back stacking list, a
 * pid-keyed map of applications and the active window, which the platform interfaces read and
 * change and which the test controls drive as the user and other programs. Reads add to calls_ and
 * check the per-window and global fault settings before they answer. Writes go through write(),
 * which checks trust and control denial, counts sends (once per batch while beginWrites holds
 * them) and applies the change. A frame write may be clamped by size hints, dropped, or applied
 * later through tasks_. Handler notifications run on the scheduler's next turn, while changed()
 * fires at once.
 */
#include "sim/SimulatedDesktop.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace corvane {

// Sums the thirteen read counters. isFullScreen, takesFocus, titleBarHeight and currentDesktop
// have no counter, so they never show up here.
int DesktopCallCounts::reads() const {
    return windowsOfApplication + kind + frame + title + isMinimized + windowNumber + activeWindow + desktop + allWindows +
           onScreenWindows + runningApplications + frontmostApplication + processState;
}

// Sums the nine write counters. switchToDesktop increments no counter, so it is not included.
int DesktopCallCounts::writes() const {
    return setPosition + setSize + setMinimized + activate + raise + pressClose + pressZoom + moveToDesktop +
           activateApplication;
}

// tasks_ is built on the same scheduler, so posted notifications and delayed writes follow that
// scheduler's clock.
SimulatedDesktop::SimulatedDesktop(Scheduler& scheduler) : scheduler_(scheduler), tasks_(scheduler) {}

SimulatedDesktop::~SimulatedDesktop() = default;

Platform SimulatedDesktop::platform(SettingsStore& settings, AppFolders folders) {
    // The desktop fills all seven interface slots itself, so the platform's calls and the test
    // controls act on one shared state.
    return Platform{scheduler_, *this, *this, *this, *this, *this, *this, *this, settings, std::move(folders)};
}

// ---- lookup ----

SimulatedDesktop::Win* SimulatedDesktop::find(WindowElement w) {
    // A linear search in creation order. The pointer it returns points into windows_, so it must
    // not be kept across an openWindow or a removal, because both resize the vector.
    auto it = std::find_if(windows_.begin(), windows_.end(), [w](const Win& win) { return win.element == w; });
    return it == windows_.end() ? nullptr : &*it;
}

const SimulatedDesktop::Win* SimulatedDesktop::find(WindowElement w) const {
    // The const overload reuses the mutable search, which changes nothing, so casting away const
    // here only shares the code.
    return const_cast<SimulatedDesktop*>(this)->find(w);
}

SimulatedDesktop::App* SimulatedDesktop::findApp(std::int32_t pid) {
    auto it = apps_.find(pid);
    return it == apps_.end() ? nullptr : &it->second;
}

// A set global fault makes the read fail whatever the window's own entry says. Otherwise the
// window's entry decides, and both fails and wrongType count as failure. Using find rather than
// operator[] keeps a read from creating an empty fault entry.
bool SimulatedDesktop::readFails(WindowElement w, ReadFault WindowFaults::*which) {
    if (globalFaults_.*which != ReadFault::none) return true;
    auto it = windowFaults_.find(w);
    return it != windowFaults_.end() && it->second.*which != ReadFault::none;
}

// Example: a global frameDelay of 0.2 s and a window's own 0.5 s give 0.5 s. A window without an
// entry counts its own delay as 0.
Seconds SimulatedDesktop::faultDelay(WindowElement w, Seconds WindowFaults::*which) const {
    auto own = windowFaults_.find(w);
    return std::max(globalFaults_.*which, own != windowFaults_.end() ? own->second.*which : Seconds(0));
}

// Windows on allDesktops (-1) count as being on whichever desktop is current.
bool SimulatedDesktop::isOnCurrentDesktop(const Win& w) const { return w.desktop == currentDesktop_ || w.desktop == allDesktops; }

bool SimulatedDesktop::isViewable(const Win& w) const { return !w.minimized && isOnCurrentDesktop(w); }

// deliver reads events_ when the turn runs, not when it is posted, so handlers installed in
// between still get the event.
void SimulatedDesktop::post(std::function<void(const DesktopEvents&)> deliver) {
    tasks_.nextTurn([this, deliver = std::move(deliver)] { deliver(events_); });
}

// Unlike post(), this fires synchronously, inside the change that caused it.
void SimulatedDesktop::changed() {
    if (events_.desktopChanged) events_.desktopChanged();
}

// Like post(), this reads keyboard_ when the turn runs.
void SimulatedDesktop::postKeyboard(std::function<void(const KeyboardHandlers&)> deliver) {
    tasks_.nextTurn([this, deliver = std::move(deliver)] { deliver(keyboard_); });
}

// ---- applications ----

std::int32_t SimulatedDesktop::addApplication(ApplicationSpec spec) {
    // A positive pid in the spec is used as given; otherwise nextPid_ is used. nextPid_ then moves
    // past whichever pid was taken. Example: adding pid 2000 while nextPid_ is 1001 makes the next
    // automatic pid 2001. An existing application with the same pid is replaced.
    std::int32_t pid = spec.pid > 0 ? spec.pid : nextPid_;
    nextPid_ = std::max(nextPid_, pid + 1);
    App app;
    app.info.pid = pid;
    app.info.isRegular = spec.isRegular;
    app.info.bundleIdentifier = std::move(spec.bundleIdentifier);
    app.info.name = std::move(spec.name);
    // The icon is moved into a shared const image, so copies of info share one image.
    if (spec.icon) app.info.icon = std::make_shared<const Image>(std::move(*spec.icon));
    app.info.iconName = std::move(spec.iconName);
    apps_[pid] = std::move(app);
    // Only desktopChanged fires here; no launch notification is posted.
    changed();
    return pid;
}

std::int32_t SimulatedDesktop::launchApplication(ApplicationSpec spec) {
    std::int32_t pid = addApplication(std::move(spec));
    // info is captured by value, so the handler sees the application as it was at launch even if
    // it has terminated by the time the turn runs.
    post([info = apps_[pid].info](const DesktopEvents& e) {
        if (e.applicationLaunched) e.applicationLaunched(info);
    });
    return pid;
}

void SimulatedDesktop::terminateApplication(std::int32_t pid, bool pidStillAnswers) {
    App* app = findApp(pid);
    // Unknown or already terminated pids are ignored, so a second terminate posts no second
    // notification.
    if (!app || app->info.isTerminated) return;
    // The elements are collected first, because removeWindow erases from windows_ and would break
    // the loop's iteration.
    std::vector<WindowElement> own;
    for (const auto& w : windows_)
        if (w.pid == pid) own.push_back(w.element);
    // Each removal can move the focus, and each one fires windowsClosed and changed on its own.
    for (auto w : own) removeWindow(w);
    // The application stays in apps_, marked terminated. processState then consults
    // pidStillAnswers.
    app->info.isTerminated = true;
    app->pidStillAnswers = pidStillAnswers;
    // The frontmost pid is cleared directly, with no activation event. Window focus was already
    // handled by removeWindow.
    if (frontmost_ == pid) frontmost_.reset();
    changed();
    post([info = app->info](const DesktopEvents& e) {
        if (e.applicationTerminated) e.applicationTerminated(info);
    });
}

// This override takes precedence in processState over everything except pids of 0 or less.
void SimulatedDesktop::setProcessState(std::int32_t pid, ProcessState state) {
    processStates_[pid] = state;
    changed();
}

void SimulatedDesktop::addInstalledApplication(ApplicationSpec spec) { installed_.push_back(std::move(spec)); }

void SimulatedDesktop::setWindowsReadFault(std::int32_t pid, ReadFault fault) {
    // An unknown pid is ignored. For a known one, windows(pid) answers nullopt while the fault is
    // set.
    if (App* app = findApp(pid)) app->windowsFault = fault;
}

// ---- windows: test controls ----

WindowElement SimulatedDesktop::openWindow(WindowSpec spec) {
    Win w;
    // When reusing names a closed element, the new window takes back that element and number, and
    // the entry is erased so it cannot be handed out twice. An element that is open or was never
    // closed falls through to fresh ids.
    if (auto closed = spec.reusing ? closedNumbers_.find(*spec.reusing) : closedNumbers_.end(); closed != closedNumbers_.end()) {
        w.element = closed->first;
        w.number = closed->second;
        closedNumbers_.erase(closed);
    } else {
        w.element = WindowElement{nextElement_++};
        w.number = nextNumber_++;
    }
    w.pid = spec.pid;
    w.kind = spec.kind;
    w.title = std::move(spec.title);
    w.minimized = spec.minimized;
    w.desktop = spec.desktop;
    w.layer = spec.layer;
    w.hints = spec.hints;
    w.titleBarHeight = spec.titleBarHeight;
    w.takesFocus = spec.takesFocus;
    // The origin is kept as given; only the size is clamped by the hints.
    w.frame = {spec.frame.origin, clampedSize(w, spec.frame.size)};
    windows_.push_back(std::move(w));
    auto element = windows_.back().element;
    // A new window always goes to the front of the stacking order, whether or not it takes the
    // focus.
    stacking_.insert(stacking_.begin(), element);
    // The focus is given only on the current desktop, because focus() would otherwise switch
    // desktops. The window is looked up again after push_back.
    if (spec.focus && !spec.minimized && isOnCurrentDesktop(*find(element))) focus(*find(element));
    changed();
    return element;
}

// Follows the same path as a window closed by its application: the focus falls back, windowsClosed
// fires and the number is kept for reuse.
void SimulatedDesktop::userClose(WindowElement w) { removeWindow(w); }

void SimulatedDesktop::userSetTitle(WindowElement w, std::string title) {
    // changed() fires even when the window does not exist.
    if (Win* win = find(w)) win->title = std::move(title);
    changed();
}

void SimulatedDesktop::userSetFrame(WindowElement w, Rect frame) {
    if (Win* win = find(w)) {
        // A user move ends the zoomed state, so the next pressZoom zooms again rather than
        // restoring.
        win->unzoomedFrame.reset();
        win->frame = {frame.origin, clampedSize(*win, frame.size)};
    }
    changed();
}

void SimulatedDesktop::userSetFullScreen(WindowElement w, bool fullScreen, bool raised) {
    Win* win = find(w);
    // Returns when the window is already in the requested state; a set windowedFrame means it is
    // already full screen.
    if (!win || fullScreen == win->windowedFrame.has_value()) return;
    // The raise comes before the frame changes and does not give the focus.
    if (raised) bringToFront(w);
    if (fullScreen) {
        win->windowedFrame = win->frame;
        const Point centre{win->frame.midX(), win->frame.midY()};
        // Starts from the first screen, then any screen that contains the centre overrides it.
        // Example: on screensWithSecondaryAbove, a centre of (960, 400) lies only in the upper
        // screen {160, 0, 1600, 900}, so the window takes that whole frame, not its visibleFrame.
        win->frame = screens_.empty() ? win->frame : screens_.front().frame;
        for (const auto& s : screens_)
            if (s.frame.contains(centre)) win->frame = s.frame;
    } else {
        // Leaving full screen restores the saved frame exactly, without clamping by the hints.
        win->frame = *win->windowedFrame;
        win->windowedFrame.reset();
    }
    changed();
}

void SimulatedDesktop::userActivate(WindowElement w) {
    // focus() also un-minimises and raises the window, and may switch to its desktop.
    if (Win* win = find(w)) focus(*win);
    changed();
}

void SimulatedDesktop::userMinimize(WindowElement w, bool minimized) {
    Win* win = find(w);
    if (!win) return;
    // Minimising lets the focus fall back. Un-minimising goes through focus(), which also raises
    // the window and can switch desktops.
    if (minimized) {
        win->minimized = true;
        loseFocusIfActive(w);
    } else {
        focus(*win);
    }
    changed();
}

void SimulatedDesktop::userSwitchDesktop(int desktop) {
    // The desktop number is not checked. An active window that is not on the new desktop loses the
    // focus; an allDesktops window keeps it.
    currentDesktop_ = desktop;
    if (active_) {
        const Win* win = find(*active_);
        if (win && !isOnCurrentDesktop(*win)) loseFocusIfActive(*active_);
    }
    changed();
}

void SimulatedDesktop::userMoveToDesktop(WindowElement w, int desktop) {
    Win* win = find(w);
    if (!win) return;
    // Unlike the moveToDesktop write, a user move does not change the stacking order.
    win->desktop = desktop;
    if (!isOnCurrentDesktop(*win)) loseFocusIfActive(w);
    changed();
}

void SimulatedDesktop::setSizeHints(WindowElement w, SizeHints hints) {
    if (Win* win = find(w)) {
        win->hints = hints;
        // The current size is clamped again at once against the new hints.
        win->frame.size = clampedSize(*win, win->frame.size);
    }
    changed();
}

bool SimulatedDesktop::exists(WindowElement w) const { return find(w) != nullptr; }

std::vector<WindowElement> SimulatedDesktop::stackingOrder() const { return stacking_; }

std::optional<std::uint32_t> SimulatedDesktop::numberOf(WindowElement w) const {
    const Win* win = find(w);
    if (!win) return std::nullopt;
    return win->number;
}

bool SimulatedDesktop::isZoomed(WindowElement w) const {
    const Win* win = find(w);
    return win && win->unzoomedFrame.has_value();
}

std::uint32_t SimulatedDesktop::addPanel(Rect bounds, std::string title) {
    // Panels draw from the same counter as new windows, so a panel never gets a number a window
    // got.
    std::uint32_t number = nextNumber_++;
    panels_.insert(panels_.begin(), Panel{number, bounds, std::move(title)});
    changed();
    return number;
}

void SimulatedDesktop::setPanelBounds(std::uint32_t number, Rect bounds) {
    // An unknown number changes nothing, but changed() still fires.
    for (auto& p : panels_)
        if (p.number == number) p.bounds = bounds;
    changed();
}

void SimulatedDesktop::removePanel(std::uint32_t number) {
    std::erase_if(panels_, [number](const Panel& p) { return p.number == number; });
    changed();
}

// ---- stacking and focus ----

void SimulatedDesktop::bringToFront(WindowElement w) {
    // Erasing before inserting leaves exactly one entry, even for an element that was not listed.
    std::erase(stacking_, w);
    stacking_.insert(stacking_.begin(), w);
}

void SimulatedDesktop::focus(Win& w) {
    if (w.desktop != allDesktops) currentDesktop_ = w.desktop;  // activating a window on another desktop switches to it
    // Un-minimising and raising happen even for a window that does not take the focus. Such a
    // window then returns with active_ and the frontmost application unchanged.
    w.minimized = false;
    bringToFront(w.element);
    if (!w.takesFocus) return;
    active_ = w.element;
    // The frontmost application follows the focused window's owner.
    setFrontmost(w.pid);
}

void SimulatedDesktop::focusNothing() {
    active_.reset();
    // Losing the frontmost application posts no event.
    frontmost_.reset();
}

void SimulatedDesktop::loseFocusIfActive(WindowElement w) {
    // Only the active window's loss moves the focus; any other window is ignored.
    if (active_ != w) return;
    if (focusFallsBack_) {
        // Walks front to back for the first other window that is neither minimised nor on another
        // desktop.
        for (auto candidate : stacking_) {
            Win* next = find(candidate);
            if (candidate != w && next && isViewable(*next)) {
                focus(*next);
                return;
            }
        }
    }
    // Reached when fallback is off or no candidate exists, so nothing keeps the focus.
    focusNothing();
}

void SimulatedDesktop::setFrontmost(std::optional<std::int32_t> pid) {
    // An unchanged pid posts nothing, so switching between windows of one application reports a
    // single activation.
    if (frontmost_ == pid) return;
    frontmost_ = pid;
    App* app = pid ? findApp(*pid) : nullptr;
    // With nullopt or an unknown pid, frontmost_ still changes, but no event is posted.
    if (!app) return;
    post([info = app->info](const DesktopEvents& e) {
        if (e.applicationActivated) e.applicationActivated(info);
    });
}

void SimulatedDesktop::removeWindow(WindowElement w) {
    const Win* win = find(w);
    if (!win) return;
    // The number is recorded before the window is erased so that openWindow can restore it through
    // reusing. Closing the same element again overwrites the entry.
    closedNumbers_[w] = win->number;
    // The focus moves while the window is still listed; the candidate loop skips it.
    loseFocusIfActive(w);
    std::erase(stacking_, w);
    std::erase_if(windows_, [w](const Win& win) { return win.element == w; });
    // windowsClosed is called synchronously, unlike the posted application notifications.
    if (events_.windowsClosed) events_.windowsClosed({w});
    changed();
}

// ---- geometry ----

Size SimulatedDesktop::clampedSize(const Win& w, Size s) const {
    // The order is maximum, then increments, then minimum, so the minimum always wins. Example:
    // width 805 with maximum 800, base 5 and increment 10 becomes 800, then 5 + floor(795 / 10) *
    // 10 = 795; a minimum of 0 leaves 795.
    const SizeHints& h = w.hints;
    if (h.maximum) {
        s.width = std::min(s.width, h.maximum->width);
        s.height = std::min(s.height, h.maximum->height);
    }
    if (h.increment) {
        auto snap = [](double v, double base, double step) {
            // A size at or below base, or a step that is not positive, is left unchanged.
            return step > 0 && v > base ? base + std::floor((v - base) / step) * step : v;
        };
        s.width = snap(s.width, h.base.width, h.increment->width);
        s.height = snap(s.height, h.base.height, h.increment->height);
    }
    s.width = std::max(s.width, h.minimum.width);
    s.height = std::max(s.height, h.minimum.height);
    return s;
}

// The window is looked up by element because this may run after a delay, when the window is gone.
void SimulatedDesktop::applyFrame(WindowElement w, std::optional<Point> origin, std::optional<Size> size) {
    Win* win = find(w);
    if (!win) return;
    if (origin) win->frame.origin = *origin;
    if (size) win->frame.size = clampedSize(*win, *size);
    // changed() fires here, which is why write() skips it for frame writes.
    changed();
}

void SimulatedDesktop::writeFrame(Win& w, std::optional<Point> origin, std::optional<Size> size) {
    const Seconds delay = faultDelay(w.element, &WindowFaults::frameDelay);
    auto own = windowFaults_.find(w.element);
    // A dropped write returns without changing anything, yet write() still answers ok.
    if (globalFaults_.ignoresFrameWrites || (own != windowFaults_.end() && own->second.ignoresFrameWrites)) return;
    if (delay <= Seconds(0)) {
        applyFrame(w.element, origin, size);
        return;
    }
    // The element is captured instead of the Win reference; if the window closes before the delay
    // ends, applyFrame does nothing.
    tasks_.after(delay, [this, element = w.element, origin, size] { applyFrame(element, origin, size); });
}

Rect SimulatedDesktop::zoomTarget(const Win& w) const {
    // Zoom uses the screen's visibleFrame, whereas full screen uses its whole frame.
    Point centre{w.frame.midX(), w.frame.midY()};
    for (const auto& s : screens_)
        if (s.frame.contains(centre)) return s.visibleFrame;
    // When no screen contains the centre, the first screen's visible frame is used; with no
    // screens, the frame is kept.
    return screens_.empty() ? w.frame : screens_.front().visibleFrame;
}

// ---- WindowAccess ----

WriteResult SimulatedDesktop::write(WindowElement w, bool frameWrite, const std::function<void(Win&)>& apply) {
    // Trust and denial are checked before the window exists, so a missing window still answers
    // controlDenied when untrusted.
    if (controlDenied_ || !trusted_) return WriteResult::controlDenied;
    Win* win = find(w);
    if (!win) return WriteResult::failed;
    // Inside beginWrites/endWrites a write only marks the batch, and endWrites adds one send for
    // it; outside, each write is one send. A frame write refused below has already been counted.
    if (heldWrites_ > 0)
        writtenWhileHeld_ = true;
    else
        ++sends_;
    if (frameWrite) {
        auto own = windowFaults_.find(w);
        if (globalFaults_.refusesFrameWrites || (own != windowFaults_.end() && own->second.refusesFrameWrites))
            return WriteResult::failed;
        // pressZoom is not a frame write, so the zoom state it keeps is not cleared here.
        win->unzoomedFrame.reset();  // a maximised window is un-maximised before it is moved or resized
    }
    apply(*win);
    // A frame changes when the write takes effect, and not at all when the window manager drops it.
    if (!frameWrite) changed();
    return WriteResult::ok;
}

std::optional<std::vector<WindowElement>> SimulatedDesktop::windows(std::int32_t pid) {
    // Counted even when the read fails.
    ++calls_.windowsOfApplication;
    App* app = findApp(pid);
    // Answers nullopt rather than an empty list, so a caller can tell an application without
    // windows from a failed read.
    if (!app || app->info.isTerminated || app->windowsFault != ReadFault::none) return std::nullopt;
    std::vector<WindowElement> out;
    for (const auto& w : windows_)
        if (w.pid == pid) out.push_back(w.element);
    return out;
}

std::optional<WindowKind> SimulatedDesktop::kind(WindowElement w) {
    ++calls_.kind;
    const Win* win = find(w);
    // A missing window and a faulted field both answer nullopt.
    if (!win || readFails(w, &WindowFaults::kind)) return std::nullopt;
    return win->kind;
}

std::optional<Rect> SimulatedDesktop::frame(WindowElement w) {
    ++calls_.frame;
    const Win* win = find(w);
    if (!win || readFails(w, &WindowFaults::frame)) return std::nullopt;
    return win->frame;
}

std::optional<std::string> SimulatedDesktop::title(WindowElement w) {
    ++calls_.title;
    const Win* win = find(w);
    if (!win || readFails(w, &WindowFaults::title)) return std::nullopt;
    return win->title;
}

// Neither this nor takesFocus is counted in calls_ or subject to read faults.
std::optional<bool> SimulatedDesktop::isFullScreen(WindowElement w) {
    const Win* win = find(w);
    if (!win) return std::nullopt;
    return win->windowedFrame.has_value();
}

std::optional<bool> SimulatedDesktop::takesFocus(WindowElement w) {
    const Win* win = find(w);
    if (!win) return std::nullopt;
    return win->takesFocus;
}

std::optional<bool> SimulatedDesktop::isMinimized(WindowElement w) {
    ++calls_.isMinimized;
    const Win* win = find(w);
    if (!win || readFails(w, &WindowFaults::minimized)) return std::nullopt;
    return win->minimized;
}

std::optional<double> SimulatedDesktop::titleBarHeight(WindowElement w) {
    const Win* win = find(w);
    // The decoration is read with the frame, and fails with it.
    if (!win || readFails(w, &WindowFaults::frame)) return std::nullopt;
    return win->titleBarHeight;
}

std::optional<std::uint32_t> SimulatedDesktop::windowNumber(WindowElement w) {
    ++calls_.windowNumber;
    // With the switch off, the number is hidden even though the window has one.
    if (!reportsWindowNumbers_) return std::nullopt;
    return numberOf(w);
}

std::optional<WindowElement> SimulatedDesktop::activeWindow() {
    ++calls_.activeWindow;
    return active_;
}

// X carries geometry as 16-bit integers and rejects a zero size (BadValue): such a request never
// reaches the window manager.
WriteResult SimulatedDesktop::setPosition(WindowElement w, Point p) {
    ++calls_.setPosition;
    // Non-finite coordinates fail before write(), so no send is counted for them.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return WriteResult::failed;
    return write(w, true, [&](Win& win) { writeFrame(win, p, std::nullopt); });
}

WriteResult SimulatedDesktop::setSize(WindowElement w, Size s) {
    ++calls_.setSize;
    // Sizes below 1 also fail; for example, a width of 0.5 fails.
    if (!std::isfinite(s.width) || !std::isfinite(s.height) || s.width < 1 || s.height < 1) return WriteResult::failed;
    return write(w, true, [&](Win& win) { writeFrame(win, std::nullopt, s); });
}

WriteResult SimulatedDesktop::setMinimized(WindowElement w, bool minimized) {
    ++calls_.setMinimized;
    return write(w, false, [&](Win& win) {
        // Minimising lets the focus fall back. Un-minimising only raises the window, unlike
        // userMinimize, which focuses it.
        win.minimized = minimized;
        if (minimized)
            loseFocusIfActive(w);
        else
            bringToFront(w);  // mapped again; only activation moves the focus
    });
}

WriteResult SimulatedDesktop::activate(WindowElement w) {
    ++calls_.activate;
    // The delay is read before the write, from the global and the window's own setting.
    const Seconds delay = faultDelay(w, &WindowFaults::focusDelay);
    return write(w, false, [&](Win& win) {
        if (delay <= Seconds(0)) return focus(win);
        // Delayed: the write answers ok now, and the focus arrives later only if the window still
        // exists. changed() fires then as well as for the request itself.
        tasks_.after(delay, [this, w] {
            if (Win* later = find(w)) focus(*later);
            changed();
        });
    });
}

WriteResult SimulatedDesktop::raise(WindowElement w) {
    ++calls_.raise;
    return write(w, false, [&](Win& win) {
        // With the switch on, a window on another desktop moves to the current one first;
        // allDesktops windows stay where they are.
        if (raisePullsWindowHere_ && win.desktop != allDesktops) win.desktop = currentDesktop_;
        bringToFront(w);
    });
}

WriteResult SimulatedDesktop::pressClose(WindowElement w) {
    ++calls_.pressClose;
    auto own = windowFaults_.find(w);
    // refusesClose fails only when the write would otherwise go through. Otherwise write() answers
    // with its own result, and the refused request counts no send.
    if (own != windowFaults_.end() && own->second.refusesClose && find(w) && !controlDenied_ && trusted_)
        return WriteResult::failed;
    const bool staysOpen = own != windowFaults_.end() && own->second.staysOpenOnClose;
    // The application gets WM_DELETE_WINDOW and goes away on its own time, or not at all.
    return write(w, false, [&](Win&) {
        // The removal happens on the next turn, so exists() stays true until then.
        if (!staysOpen) tasks_.nextTurn([this, w] { removeWindow(w); });
    });
}

WriteResult SimulatedDesktop::pressZoom(WindowElement w) {
    ++calls_.pressZoom;
    return write(w, false, [&](Win& win) {
        // Toggles the zoom. An unzoomed window saves its frame and goes to zoomTarget; a zoomed
        // one goes back to the saved frame. Both go through writeFrame, so hints, delays and
        // dropped writes apply, but the zoom state flips even when the write is dropped.
        Rect to = win.unzoomedFrame ? *win.unzoomedFrame : zoomTarget(win);
        win.unzoomedFrame = win.unzoomedFrame ? std::nullopt : std::optional<Rect>(win.frame);
        writeFrame(win, to.origin, to.size);
    });
}

// Not subject to read faults.
std::optional<int> SimulatedDesktop::desktop(WindowElement w) {
    ++calls_.desktop;
    const Win* win = find(w);
    if (!win) return std::nullopt;
    return win->desktop;
}

WriteResult SimulatedDesktop::moveToDesktop(WindowElement w, int desktop) {
    ++calls_.moveToDesktop;
    const auto own = windowFaults_.find(w);
    // When ignored, the write still answers ok and counts a send, but the window stays where it
    // is.
    const bool ignored = own != windowFaults_.end() && own->second.ignoresDesktopMoves;
    return write(w, false, [&](Win& win) {
        if (ignored) return;
        // Every window manager stacks an arrival on top of its new desktop.
        if (win.desktop != desktop) bringToFront(w);
        win.desktop = desktop;
        if (!isOnCurrentDesktop(win)) loseFocusIfActive(w);
    });
}

std::optional<int> SimulatedDesktop::currentDesktop() { return currentDesktop_; }

void SimulatedDesktop::beginWrites() { ++heldWrites_; }

void SimulatedDesktop::endWrites() {
    // An endWrites without a hold is ignored. Nested holds send only at the outermost end, and
    // only if a write happened inside. Example: begin, begin, write, end, end gives one send.
    if (heldWrites_ == 0 || --heldWrites_ > 0) return;
    if (std::exchange(writtenWhileHeld_, false)) ++sends_;
}

WriteResult SimulatedDesktop::switchToDesktop(int desktop) {
    if (controlDenied_ || !trusted_) return WriteResult::controlDenied;
    // Negative desktops fail, allDesktops included; there is no upper bound.
    if (desktop < 0) return WriteResult::failed;
    // Goes through the user path, so no send and no call is counted.
    userSwitchDesktop(desktop);
    return WriteResult::ok;
}

// ---- WindowList ----

WindowListEntry SimulatedDesktop::entry(const Win& w) const { return {w.number, w.pid, w.layer, w.frame, w.title}; }

std::optional<std::vector<WindowListEntry>> SimulatedDesktop::allWindows() {
    ++calls_.allWindows;
    // With the list switched off, both list reads answer nullopt.
    if (!windowListAvailable_) return std::nullopt;
    return stackedEntries(false);
}

std::optional<std::vector<WindowListEntry>> SimulatedDesktop::onScreenWindows() {
    ++calls_.onScreenWindows;
    if (!windowListAvailable_) return std::nullopt;
    return stackedEntries(true);
}

std::vector<WindowListEntry> SimulatedDesktop::stackedEntries(bool viewableOnly) const {
    std::vector<WindowListEntry> out;
    // Panels come first, in their own front-to-back order, then the windows in stacking order.
    for (const auto& p : panels_) out.push_back({p.number, ownPid, panelLayer, p.bounds, p.title});
    for (auto element : stacking_) {
        const Win* w = find(element);
        // Without viewableOnly, minimised windows and those on other desktops are listed too.
        if (w && (!viewableOnly || isViewable(*w))) out.push_back(entry(*w));
    }
    // Windows of a higher layer (docks, Velmora's panels) stay above normal ones.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.layer > b.layer; });
    return out;
}

// ---- Workspace ----

std::vector<RunningApplication> SimulatedDesktop::runningApplications() {
    ++calls_.runningApplications;
    std::vector<RunningApplication> out;
    // apps_ is an ordered map, so the result comes in pid order.
    for (const auto& [pid, app] : apps_)
        if (!app.info.isTerminated) out.push_back(app.info);
    return out;
}

std::optional<std::int32_t> SimulatedDesktop::frontmostApplication() {
    ++calls_.frontmostApplication;
    return frontmost_;
}

bool SimulatedDesktop::activateApplication(std::int32_t pid) {
    ++calls_.activateApplication;
    App* app = findApp(pid);
    // Checked outside write(), so no send is counted.
    if (!trusted_ || controlDenied_ || !app || app->info.isTerminated) return false;
    // Focuses the application's frontmost window that is neither minimised nor on another desktop.
    for (auto element : stacking_) {
        Win* w = find(element);
        if (w && w->pid == pid && isViewable(*w)) {
            focus(*w);
            changed();
            return true;
        }
    }
    // With no such window, the application becomes frontmost with no active window.
    active_.reset();
    setFrontmost(pid);
    changed();
    return true;
}

bool SimulatedDesktop::openApplication(const std::string& bundleIdentifier) {
    // Recorded even when the identifier is unknown.
    openedApplications_.push_back(bundleIdentifier);
    auto it = std::find_if(installed_.begin(), installed_.end(),
                           [&](const ApplicationSpec& spec) { return spec.bundleIdentifier == bundleIdentifier; });
    if (it == installed_.end()) return false;
    // Each call launches a copy of the spec. When the spec carries a pid, each launch replaces the
    // same entry.
    launchApplication(*it);
    return true;
}

bool SimulatedDesktop::openUrl(const std::string& url) {
    openedUrls_.push_back(url);
    return true;
}

bool SimulatedDesktop::openFolder(const std::string& path) {
    openedFolders_.push_back(path);
    return true;
}

std::optional<InstalledApplication> SimulatedDesktop::installedApplication(const std::string& id) {
    for (const auto& spec : installed_)
        if (spec.bundleIdentifier == id) return InstalledApplication{id, spec.name.value_or(id), spec.iconName};
    return std::nullopt;
}

std::vector<InstalledApplication> SimulatedDesktop::installedApplications() {
    std::vector<InstalledApplication> out;
    // Specs without an identifier are skipped. The lookup returns the first spec with a given
    // identifier, so duplicates produce repeated copies of it.
    for (const auto& spec : installed_)
        if (spec.bundleIdentifier) out.push_back(*installedApplication(*spec.bundleIdentifier));
    // Sorted by name, with the identifier breaking ties.
    std::ranges::sort(out, [](const auto& a, const auto& b) { return std::tie(a.name, a.id) < std::tie(b.name, b.id); });
    return out;
}

bool SimulatedDesktop::openFolderWith(const std::string& applicationID, const std::string& path) {
    // Needs an installed application and an absolute path.
    if (!installedApplication(applicationID) || path.empty() || path.front() != '/') return false;
    foldersOpenedWith_.emplace_back(applicationID, path);
    return true;
}

ProcessState SimulatedDesktop::processState(std::int32_t pid) {
    ++calls_.processState;
    if (pid <= 0) return ProcessState::gone;  // kill(0, 0) would signal our own process group
    // A set state takes precedence over everything below.
    if (auto it = processStates_.find(pid); it != processStates_.end()) return it->second;
    if (pid == ownPid) return ProcessState::alive;
    const App* app = findApp(pid);
    // A terminated application still answers alive when it was ended with pidStillAnswers.
    if (app && (!app->info.isTerminated || app->pidStillAnswers)) return ProcessState::alive;
    return ProcessState::gone;
}

// ---- Permission ----

void SimulatedDesktop::setTrusted(bool trusted, bool notify) {
    // An unchanged value does nothing and posts no notification.
    if (trusted_ == trusted) return;
    trusted_ = trusted;
    // changed() fires now, and the trust notification follows on the next turn.
    changed();
    if (notify) notifyTrustMayHaveChanged();
}

void SimulatedDesktop::notifyTrustMayHaveChanged() {
    post([](const DesktopEvents& e) {
        if (e.trustMayHaveChanged) e.trustMayHaveChanged();
    });
}

bool SimulatedDesktop::requestTrust() {
    ++trustPrompts_;
    // Every call is counted. When untrusted with a delay set, trust arrives later through
    // setTrusted(true), which notifies; the call itself answers the current false. Repeated calls
    // schedule more grants, and those after the first do nothing once trusted.
    if (!trusted_ && trustGrantDelay_) tasks_.after(*trustGrantDelay_, [this] { setTrusted(true); });
    return trusted_;
}

// ---- Screens ----

void SimulatedDesktop::setScreens(std::vector<Screen> screens) {
    screens_ = std::move(screens);
    changed();
}

std::vector<Screen> SimulatedDesktop::screensWithSecondaryAbove() {
    return {{"primary", {0, 900, 1920, 1080}, {0, 932, 1920, 1048}}, {"above", {160, 0, 1600, 900}, {160, 0, 1600, 900}}};
}

// ---- pointer ----

void SimulatedDesktop::setPointerLocation(Point p) {
    // An unchanged location fires nothing.
    if (p == pointer_) return;
    pointer_ = p;
    pointerChanged();
}

void SimulatedDesktop::setPressedMouseButtons(std::uint32_t buttons) {
    if (buttons == buttons_) return;
    buttons_ = buttons;
    pointerChanged();
}

void SimulatedDesktop::pointerChanged() {
    // The watch fires once: it is cleared before the call, so the callback must call
    // watchPointerMotion again to hear of the next move.
    if (auto moved = std::exchange(pointerWatch_, nullptr)) moved();
}

bool SimulatedDesktop::watchPointerMotion(std::function<void()> moved) {
    // Replaces any earlier watch.
    pointerWatch_ = std::move(moved);
    return true;
}

// ---- keyboard ----

void SimulatedDesktop::setModifierFlags(std::uint32_t flags) {
    // Only bits inside shortcutMask decide whether to notify; a change outside it updates the
    // flags silently. The full flags are sent.
    const bool changed = (flags & ModifierFlag::shortcutMask) != (modifierFlags_ & ModifierFlag::shortcutMask);
    modifierFlags_ = flags;
    if (changed)
        postKeyboard([flags](const KeyboardHandlers& k) {
            if (k.modifiersChanged) k.modifiersChanged(flags);
        });
}

void SimulatedDesktop::pressKey(std::uint16_t keyCode, std::string text) {
    KeyPress key{keyCode, modifierFlags_, std::move(text)};
    // A grab matches on the key code and exactly the masked modifiers.
    const bool grabbed = std::any_of(keyGrabs_.begin(), keyGrabs_.end(), [&](const KeyCombination& c) {
        return c.keyCode == keyCode && c.modifierFlags == (modifierFlags_ & ModifierFlag::shortcutMask);
    });
    // A held keyboard or a grabbed combination sends the key to keyPressed on the next turn, and
    // no window receives it.
    if (keyboardHeld_ || grabbed) {
        postKeyboard([key](const KeyboardHandlers& k) {
            if (k.keyPressed) k.keyPressed(key);
        });
        return;
    }
    // Any other key is recorded against the active window, which may be nullopt. The handler
    // learns only that some other key was pressed.
    keysReceivedByWindows_.push_back({active_, std::move(key)});
    postKeyboard([](const KeyboardHandlers& k) {
        if (k.otherKeyPressed) k.otherKeyPressed();
    });
}

void SimulatedDesktop::userClick(Point p) {
    // The pointer moves without pointerChanged(), so a click does not fire the motion watch.
    pointer_ = p;
    if (!keyboardHeld_ && !pointerPressesWatched_) return;
    postKeyboard([p](const KeyboardHandlers& k) {
        if (k.pointerPressed) k.pointerPressed(p);
    });
}

void SimulatedDesktop::setKeyGrabs(const std::vector<KeyCombination>& combinations) {
    keyGrabs_ = combinations;
    // Every change answers all grabs again, not only the new ones.
    answerKeyGrabs();
}

void SimulatedDesktop::changeKeyboardLayout() { answerKeyGrabs(); }

void SimulatedDesktop::answerKeyGrabs() {
    std::vector<KeyGrabResult> results;
    for (const auto& c : keyGrabs_) {
        // The results are in the same order as keyGrabs_.
        const bool taken = std::find(keysHeldElsewhere_.begin(), keysHeldElsewhere_.end(), c) != keysHeldElsewhere_.end();
        results.push_back(taken ? KeyGrabResult::heldElsewhere : KeyGrabResult::grabbed);
    }
    postKeyboard([results](const KeyboardHandlers& k) {
        if (k.keyGrabsAnswered) k.keyGrabsAnswered(results);
    });
}

std::vector<KeyCombination> SimulatedDesktop::grabbedKeys() const {
    std::vector<KeyCombination> out;
    for (const auto& c : keyGrabs_)
        if (std::find(keysHeldElsewhere_.begin(), keysHeldElsewhere_.end(), c) == keysHeldElsewhere_.end()) out.push_back(c);
    return out;
}

bool SimulatedDesktop::holdKeyboard() {
    // Holding the keyboard succeeds whenever no other program holds it.
    if (keyboardHeldElsewhere_) return false;
    keyboardHeld_ = true;
    return true;
}

// ---- thumbnails ----

std::optional<Image> SimulatedDesktop::capture(WindowElement e, Size maximum) {
    ++captures_;
    const Win* w = find(e);
    // There is no image when images are unavailable, or when the window is missing, minimised, on
    // another desktop or has an empty frame.
    if (!thumbnailsAvailable_ || !w || !isViewable(*w) || w->frame.isEmpty()) return std::nullopt;
    // The scale is never above 1. Example: a 1920×1080 window with a 480×480 maximum scales by
    // min(1, 0.25, 0.444) = 0.25, giving 480×270.
    const double scale = std::min({1.0, maximum.width / w->frame.width(), maximum.height / w->frame.height()});
    Image image;
    // Rounding never goes below one pixel per side.
    image.width = std::max(1, int(std::lround(w->frame.width() * scale)));
    image.height = std::max(1, int(std::lround(w->frame.height() * scale)));
    // Every pixel has the same colour: opaque alpha with the low 24 bits of the window number, so
    // windows usually differ.
    image.argb.assign(std::size_t(image.width) * std::size_t(image.height), 0xFF000000u | (w->number & 0xFFFFFFu));
    return image;
}

}  // namespace corvane
