// The polling cycle: the two ticks, the cheap inventory check and the full reload. The ticks run
// while anything can change and sleep once the desktop is at rest; its next change wakes them.
#include <algorithm>
#include <utility>

#include "WindowBadgeController.h"
#include "WindowManager.h"
#include "core/L10n.h"

namespace corvane {

namespace {
constexpr Seconds groupSyncInterval{0.35};
constexpr Seconds tabStripInterval{0.1};
constexpr int restorationRetryEveryTicks = 6;
constexpr int collectingRetryEveryTicks = 2;
// How long the ticks keep looking after the last change: X reports one change of a window in
// several batches, and a window manager answers a write a moment later.
constexpr Seconds quietPeriod{1.0};
}  // namespace

void WindowManager::wakeTicks() {
    lastDesktopChange_ = platform_.scheduler.now();
    if (groupSyncTimer_) return;
    groupSyncTimer_ = tasks_.every(groupSyncInterval, [this] {
        groupSyncTick();
        sleepTicksIfAtRest();
    });
    // A member moved at rest takes the others along now, not a whole interval later. Only the
    // frames: the window list waits for the tick, which sees a change X reports in parts whole.
    tasks_.nextTurn([this] { syncExternallyChangedGroupFrames(); });
    tabStripTimer_ = tasks_.every(tabStripInterval, [this] { tabStripTick(); });
    windowBadgeController_->setTicking(true);
}

void WindowManager::sleepTicksIfAtRest() {
    if (!groupSyncTimer_ || !isAtRest()) return;
    tasks_.cancel(*std::exchange(groupSyncTimer_, std::nullopt));
    tasks_.cancel(*std::exchange(tabStripTimer_, std::nullopt));
    windowBadgeController_->setTicking(false);
}

bool WindowManager::isAtRest() const {
    // Each of these is finished by a tick, not by a change of the desktop.
    return platform_.scheduler.now() - lastDesktopChange_ >= quietPeriod && unsettledWindowFrames_.empty() &&
           pendingStagedWindowMoves_.empty() && tabNavigationModifiers_ == 0 && !restorationRetryAwaited_ &&
           resizeStartFrames_.empty() && groupJoinFrameProtection_.frames.empty();
}

void WindowManager::groupSyncTick() {
    forgetClosedWindows();
    syncWindowInventory();
    reconcileClosedGroupWindows();
    closedWindows_.clear();
    syncGroupDesktops();
    keepGroupsOnScreens();
    // Asks the keyboard only during a navigation: the question costs a round trip.
    if (tabNavigationModifiers_ != 0 && (tabNavigationModifiers_ & ~platform_.input.currentModifierFlags()) != 0)
        finishTabNavigation();
    rememberFocusedExternalWindow();
    syncFocusedGroupSelection();
    syncExternallyChangedGroupFrames();
    refreshGroupWindowTitles();
}

void WindowManager::tabStripTick() { syncTabStripVisibility(); }

void WindowManager::syncWindowInventory() {
    // A closed window's number may already be another window's: the numbers alone miss that.
    bool changed = windowInventoryMonitor_.observe(observableWindowNumbers()) || !closedWindows_.empty();
    ++restorationRetryTicks_;
    // A title can come to match a rule after its window appeared: while the desktop changes, a
    // collecting group looks again every few ticks (the ticks sleep once it is quiet).
    const bool collecting = std::any_of(groups_.begin(), groups_.end(), [](const GroupRef& g) { return g->automaticMembership.isEnabled; });
    bool due = changed || (collecting && restorationRetryTicks_ >= collectingRetryEveryTicks) ||
               (isRestorationPending() && restorationRetryTicks_ >= restorationRetryEveryTicks);
    // Without control of the desktop the list stays empty, as every read would find nothing.
    if (!due || !trusted_) return;
    restorationRetryTicks_ = 0;
    reloadWindowListPreservingSelection();
    restoreSavedGroupsIfPossible();
    reconcileAutomaticGroupMembers();
    refreshWindowBadges();
    restorationRetryAwaited_ = changed && isRestorationPending();
}

void WindowManager::refresh() {
    setTrusted(platform_.permission.isTrusted());
    if (!trusted_) {
        setWindows({});
        setStatus(L10n::text("Accessibility permission is required"));
        return;
    }
    reloadWindowListPreservingSelection();
    grabShortcutsAgainIfMissing();
    std::erase_if(windowLayoutRestoreFrames_, [this](const auto& entry) {
        return std::none_of(windows_.begin(), windows_.end(), [&](const WindowRef& w) { return w->id == entry.first; });
    });
    windowInventoryMonitor_.windowNumbers = observableWindowNumbers();
    setStatus(L10n::text("Found %@ windows", {std::to_string(windows_.size())}));
    tasks_.nextTurn([this] {
        restoreSavedGroupsIfPossible();
        reconcileAutomaticGroupMembers();
        refreshWindowBadges();
    });
}

static std::vector<WindowIdentitySnapshot> identitySnapshots(const std::vector<WindowRef>& windows,
                                                             const std::set<std::string>* onlyIDs) {
    std::vector<WindowIdentitySnapshot> out;
    for (const auto& w : windows)
        if (!onlyIDs || onlyIDs->contains(w->id))
            out.push_back(WindowIdentitySnapshot{w->id, w->bundleIdentifier, w->title, w->frame});
    return out;
}

void WindowManager::reloadWindowListPreservingSelection() {
    auto previouslySelected = identitySnapshots(windows_, &selectedIDs_);
    auto fresh = enumerateWindows();
    std::stable_sort(fresh.begin(), fresh.end(), [](const WindowRef& a, const WindowRef& b) {
        if (a->appName != b->appName) return a->appName < b->appName;
        return a->title < b->title;
    });
    setWindows(sortedByApplicationPriority(std::move(fresh)));
    auto remapped = WindowIdentityMatcher::remapIDs(previouslySelected, identitySnapshots(windows_, nullptr));
    setSelectedIDs(std::set<std::string>(remapped.begin(), remapped.end()));
}

}  // namespace corvane
