// The polling cycle: the two ticks, the cheap inventory check and the full reload.
#include <algorithm>

#include "WindowManager.h"
#include "core/L10n.h"

namespace corvane {

namespace {
constexpr int restorationRetryEveryTicks = 6;
}

void WindowManager::groupSyncTick() {
    syncWindowInventory();
    reconcileClosedGroupWindows();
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
    bool changed = windowInventoryMonitor_.observe(observableWindowNumbers());
    ++restorationRetryTicks_;
    bool due = changed || (isRestorationPending() && restorationRetryTicks_ >= restorationRetryEveryTicks);
    // Without control of the desktop the list stays empty, as every read would find nothing.
    if (!due || !trusted_) return;
    restorationRetryTicks_ = 0;
    reloadWindowListPreservingSelection();
    restoreSavedGroupsIfPossible();
    reconcileAutomaticGroupMembers();
    refreshWindowBadges();
}

void WindowManager::refresh() {
    setTrusted(platform_.permission.isTrusted());
    if (!trusted_) {
        setWindows({});
        setStatus(L10n::text("Accessibility permission is required"));
        return;
    }
    reloadWindowListPreservingSelection();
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
