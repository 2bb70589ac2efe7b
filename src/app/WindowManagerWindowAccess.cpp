// Reading other applications' windows: enumeration, the window list, focus and screens.
#include <algorithm>

#include "WindowManager.h"
#include "core/L10n.h"
#include "core/WindowCandidatePolicy.h"
#include "core/WindowTitlePolicy.h"

namespace corvane {

namespace {
// Windows must be strictly larger than both limits: a frame exactly 120 wide is not listed.
constexpr double minimumListedWidth = 120;
constexpr double minimumListedHeight = 80;
// How long a focus asked for may stay unreported before a read of the focus is believed again; an
// activation has given its verdict by then.
constexpr Seconds focusAnswerLimit{0.25};
}  // namespace

// Builds a window for each accessibility element of the requested kind whose frame is readable and
// above the minimum size. Terminated apps and apps whose elements cannot be read are skipped, and
// so, for groupable kinds, are the own process and non-regular apps. Each window is paired with a
// window-list number: the exact one when the desktop reports it, otherwise one taken from the pool
// by takeMatchingCGWindow.
std::vector<WindowRef> WindowManager::enumerateWindows(WindowKind kind) {
    auto& desktop = platform_.windows;
    // One pool serves every app, and claimed entries leave it, so no number is handed to two
    // windows.
    auto pool = currentCGWindows();
    const auto ownPid = platform_.workspace.ownProcessIdentifier();
    const bool groupable = WindowCandidatePolicy::isGroupable(kind);
    std::vector<WindowRef> result;

    for (const auto& app : platform_.workspace.runningApplications()) {
        // Windows that only the switcher lists may belong to any process, Velmora's own included.
        if (app.isTerminated || (groupable && (app.pid == ownPid || !app.isRegular))) continue;
        auto elements = desktop.windows(app.pid);
        if (!elements) continue;
        // Apps without a bundle identifier get one per process, such as "pid.812" for process 812.
        const std::string bundleIdentifier = app.bundleIdentifier.value_or("pid." + std::to_string(app.pid));
        const std::string appName = app.name ? *app.name : L10n::text("Application");

        for (const auto element : *elements) {
            if (desktop.kind(element) != kind) continue;
            auto frame = desktop.frame(element);
            if (!frame || !(frame->width() > minimumListedWidth && frame->height() > minimumListedHeight)) continue;

            // A missing title and an empty title both display as "Untitled", but pairing below
            // matches against the raw title.
            auto rawTitle = desktop.title(element).value_or(L10n::text("Untitled"));
            auto window = std::make_shared<AccessibilityWindow>();
            window->id = AccessibilityWindow::makeID(app.pid, element);
            window->element = element;
            window->pid = app.pid;
            window->bundleIdentifier = bundleIdentifier;
            window->appName = appName;
            window->title = WindowTitlePolicy::displayTitle(rawTitle.empty() ? L10n::text("Untitled") : rawTitle,
                                                            bundleIdentifier);
            window->frame = *frame;
            window->icon = app.icon;
            window->iconName = app.iconName;
            if (auto exact = desktop.windowNumber(element)) {
                // Known exactly: take it out of the pool so pairing cannot hand it to a sibling.
                window->windowNumber = exact;
                std::erase_if(pool, [&](const CGWindowSnapshot& s) { return s.number == *exact; });
            } else {
                window->windowNumber = takeMatchingCGWindow(app.pid, rawTitle, *frame, pool);
            }
            result.push_back(std::move(window));
        }
    }
    return result;
}

// Keeps only layer-0 entries. An unreadable window list yields an empty vector, not a failure.
std::vector<CGWindowSnapshot> WindowManager::currentCGWindows() {
    std::vector<CGWindowSnapshot> snapshots;
    auto entries = platform_.windowList.allWindows();
    if (!entries) return snapshots;
    snapshots.reserve(entries->size());
    for (const auto& e : *entries)
        if (e.layer == 0) snapshots.push_back(CGWindowSnapshot{e.number, e.pid, e.title, e.bounds});
    return snapshots;
}

// Numbers of layer-0 windows owned by running, regular apps other than this process. It is empty
// when the list cannot be read.
std::set<std::uint32_t> WindowManager::observableWindowNumbers() {
    std::set<std::int32_t> regularPids;
    const auto ownPid = platform_.workspace.ownProcessIdentifier();
    for (const auto& app : platform_.workspace.runningApplications())
        if (app.isRegular && !app.isTerminated && app.pid != ownPid) regularPids.insert(app.pid);
    // Every tick asks this: read the list directly rather than copy each title into a snapshot.
    std::set<std::uint32_t> numbers;
    if (auto entries = platform_.windowList.allWindows())
        for (const auto& e : *entries)
            if (e.layer == 0 && regularPids.contains(e.pid)) numbers.insert(e.number);
    return numbers;
}

// Each number is given its position in the on-screen list, starting at 0. emplace keeps the first
// position if a number repeats.
std::map<std::uint32_t, int> WindowManager::currentWindowZOrder() {
    std::map<std::uint32_t, int> order;
    auto entries = platform_.windowList.onScreenWindows();
    if (!entries) return order;
    int index = 0;
    for (const auto& e : *entries) order.emplace(e.number, index++);
    return order;
}

// The known window whose element holds focus wins. Failing that, it returns the first window in
// windows_ order that belongs to the frontmost app, or null.
WindowRef WindowManager::focusedWindow() {
    if (auto active = platform_.windows.activeWindow()) {
        auto it = std::find_if(windows_.begin(), windows_.end(), [&](const WindowRef& w) { return w->element == *active; });
        if (it != windows_.end()) return *it;
    }
    auto frontmost = platform_.workspace.frontmostApplication();
    if (!frontmost) return nullptr;
    auto it = std::find_if(windows_.begin(), windows_.end(), [&](const WindowRef& w) { return w->pid == *frontmost; });
    return it == windows_.end() ? nullptr : *it;
}

// All writes go through one batch: unminimize if needed, activate only when required, and always
// raise. If any write reports controlDenied, trust is turned off and the status explains it.
void WindowManager::focusAndRaise(const WindowRef& window) {
    auto& desktop = platform_.windows;
    WriteBatch batch(desktop);
    std::vector<WriteResult> results;
    if (desktop.isMinimized(window->element) == true) results.push_back(desktop.setMinimized(window->element, false));
    // Already focused, unless another focus asked for a moment ago is still to come and would win.
    if (const auto active = desktop.activeWindow(); active != window->element || awaitsAskedFocus(*active)) {
        results.push_back(desktop.activate(window->element));
        // The time is recorded so that awaitsAskedFocus can give up on this request after
        // focusAnswerLimit.
        focusRequest_ = FocusRequest{window->element, platform_.scheduler.now()};
    }
    results.push_back(desktop.raise(window->element));
    if (std::find(results.begin(), results.end(), WriteResult::controlDenied) != results.end()) {
        setTrusted(false);
        setStatus(L10n::text("Window control was denied. Enable Velmora in Accessibility settings."));
    }
}

// Drops the pending request once the focused element is the one asked for, or once 0.25 s have
// passed. With a request made at t=10.0, another window focused at 10.1 gives true; at 10.3 the
// request is cleared and the result is false.
bool WindowManager::awaitsAskedFocus(WindowElement focused) {
    if (focusRequest_ && (focused == focusRequest_->element || platform_.scheduler.now() - focusRequest_->askedAt >= focusAnswerLimit))
        focusRequest_.reset();
    return focusRequest_.has_value();
}

std::optional<Screen> WindowManager::screen(Point containingAXPoint) {
    return screenContaining(platform_.screens.screens(), containingAXPoint);
}

}  // namespace corvane
