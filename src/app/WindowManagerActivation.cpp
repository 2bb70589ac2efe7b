// Showing a group's member: move the members to the group frame, raise the others behind it,
// focus it, then check twice that the desktop really did. Also the focus tracking that follows
// the user into a group, and keyboard navigation between tabs and groups.
#include <algorithm>

#include "WindowManager.h"
#include "core/GroupActivation.h"
#include "core/GroupNavigation.h"
#include "core/JoinedText.h"
#include "core/L10n.h"
#include "core/WindowFocusPolicy.h"
#include "core/WindowRaisePolicy.h"
#include "platform/Input.h"

namespace corvane {

namespace {
// Activation runs in three stages spaced by activationCheckDelay: activate sends the moves, raises
// and focus in one batch, verifyActivation rechecks desktop and stacking and repeats the focus,
// and reportActivationResult sets the status. A delayed stage runs only while windowChoices_ still
// equals its value when the stage was scheduled, so any newer choice cancels older checks. Focus
// tracking keeps lastActiveGroupID_, focusedGroupID_ and recentWindowOrder_ up to date, and
// navigateGroup reads them to find where a tab or group step starts. finishTabNavigation closes a
// tab cycle and re-sorts the window list.
constexpr Seconds activationCheckDelay{0.12};
}  // namespace

void WindowManager::activate(const Uuid& groupID, const std::string& windowID, bool forceFullGroupRaise) {
    auto group = liveGroup(groupID);
    if (!group) {
        logLifecycle([&] { return "activate-missing-group group=" + groupID.toString() + " target=" + windowID; });
        return;
    }
    auto window = windowWithID(group->windows, windowID);
    if (!window) {
        logLifecycle([&] { return "activate-missing-window group=" + groupID.toString() + " target=" + windowID; });
        return;
    }
    logLifecycle([&] {
        return "activate-start group=" + groupID.toString() + " target=" + windowID +
               " members=" + std::to_string(group->windows.size());
    });

    // Bumping the counter makes any verify or report still pending from an earlier activation find
    // a mismatch and drop out.
    ++windowChoices_;
    // Read before lastActiveGroupID_ is overwritten on the next line; the raise policy needs the
    // old value.
    const bool wasActive = lastActiveGroupID_ == groupID;
    lastActiveGroupID_ = groupID;
    // erase returns 1 only if the group was in the set, so the signal fires only on a real change.
    if (minimizedGroupIDs_.erase(groupID)) emit groupMinimizedChanged(groupID, false);
    autoHiddenGroupIDs_.erase(groupID);
    if (tabStrips_) tabStrips_->unhide(groupID);
    setSelectedMember(*group, windowID);

    const bool fullRaise =
        WindowRaisePolicy::requiresFullGroupRaise(wasActive, isGroupAboveOtherGroups(*group), forceFullGroupRaise);
    // Members whose move failed; activation still goes on with them, and they are only logged.
    std::vector<WindowRef> failed;
    {
        // The moves, the raise of the others and the focus reach the window manager at once.
        WriteBatch batch(platform_.windows);
        // Members minimised with the group, or one by one, come back behind the one shown.
        for (const auto& w : group->windows)
            if (w != window && platform_.windows.isMinimized(w->element) == true)
                platform_.windows.setMinimized(w->element, false);
        const Rect frame = group->frame;
        // perform gets the move for each member plus a final step, and returns the members logged
        // below as failed.
        failed = GroupActivation::perform<WindowRef>(
            group->windows, [&](const WindowRef& w) { return move(w, frame); },
            [&] {
                // The others are raised first so that focusAndRaise then leaves the chosen member
                // on top of them.
                if (fullRaise) orderGroupWindows(*group, window);
                focusAndRaise(window);
            });
    }
    if (!failed.empty()) {
        logLifecycle([&] {
            return "activate-move-failed-continuing group=" + groupID.toString() + " target=" + windowID +
                   " failed=" + joined(failed, ",", &AccessibilityWindow::id);
        });
    }

    if (tabStrips_) tabStrips_->select(windowID, groupID);
    syncSavedGroup(group);
    logLifecycle([&] {
        return "activate-dispatched group=" + groupID.toString() + " target=" + windowID +
               " fullRaise=" + (fullRaise ? "true" : "false");
    });
    setStatus(L10n::text("Opening %@", {window->title}));

    // First delayed stage; it schedules the second one itself.
    afterActivationCheckDelay(group, window, &WindowManager::verifyActivation);
}

void WindowManager::afterActivationCheckDelay(const GroupRef& group, const WindowRef& window,
                                              void (WindowManager::*stage)(const GroupRef&, const WindowRef&)) {
    // Weak pointers let a group or window closed during the delay be freed; choice is the counter
    // at scheduling time.
    tasks_.after(activationCheckDelay, [this, stage, choice = windowChoices_, weakGroup = std::weak_ptr<TabGroup>(group),
                                        weakWindow = std::weak_ptr<AccessibilityWindow>(window)] {
        auto group = weakGroup.lock();
        auto window = weakWindow.lock();
        // All four checks must hold; otherwise the stage is skipped silently.
        if (group && window && choice == windowChoices_ && isActivationCurrent(group, window)) (this->*stage)(group, window);
    });
}

bool WindowManager::isActivationCurrent(const GroupRef& group, const WindowRef& window) const {
    // Membership is tested by pointer, so a group that was replaced by another object with the
    // same ID no longer counts as current.
    return group->selectedID == window->id && std::find(groups_.begin(), groups_.end(), group) != groups_.end();
}

void WindowManager::verifyActivation(const GroupRef& group, const WindowRef& window) {
    // Someone may have sent members to another desktop since the click: a back member leaves, a
    // front one takes the group along. Asking for either again would pull it back (xfwm4 brings
    // a window it is asked to activate to the current desktop).
    syncGroupDesktop(group);
    // syncGroupDesktop may have changed the group, so currency is checked again.
    if (!isActivationCurrent(group, window)) return;
    const auto current = platform_.windows.currentDesktop();
    // A negative group desktop is not compared, so such a group is still handled on any desktop.
    if (group->desktop && current && *group->desktop >= 0 && *group->desktop != *current) return;
    // A group already above every other group only needs the focus repeated when it was lost;
    // otherwise its members are restacked first.
    if (isGroupAboveOtherGroups(*group)) {
        if (platform_.windows.activeWindow() != window->element) focusAndRaise(window);
    } else {
        orderGroupWindows(*group, window);
        focusAndRaise(window);
    }
    // The selected member is put back on the group frame in case it moved while being shown.
    move(window, group->frame);
    fitGroupToScreen(group);
    if (tabStrips_) tabStrips_->bringToFront(group->id);

    // Second delayed stage, under the same guards as the first.
    afterActivationCheckDelay(group, window, &WindowManager::reportActivationResult);
}

bool WindowManager::isShownWithoutFocus(const AccessibilityWindow& window, const WindowRef& focused) {
    // Only an explicit false from takesFocus counts; an unknown answer or a missing window number
    // gives false.
    if (platform_.windows.takesFocus(window.element) != false || !window.windowNumber) return false;
    const auto order = currentWindowZOrder();
    auto mine = order.find(*window.windowNumber);
    if (mine == order.end()) return false;
    if (!focused || !focused->windowNumber) return true;
    auto theirs = order.find(*focused->windowNumber);
    // A smaller index is nearer the front, so true means the window sits above the focused one, or
    // the focused one is not in the z-order at all.
    return theirs == order.end() || mine->second < theirs->second;
}

void WindowManager::reportActivationResult(const GroupRef& group, const WindowRef& window) {
    const auto frontmost = platform_.workspace.frontmostApplication();
    const bool focused = platform_.windows.activeWindow() == window->element;
    // A window that did not get focus still counts as shown when it lies above the focused window
    // without taking focus.
    const bool success = WindowFocusPolicy::activationSucceeded(window->pid, frontmost, focused) ||
                         (!focused && isShownWithoutFocus(*window, focusedWindow()));
    setStatus(success ? L10n::text("Showing %@", {window->title})
                      : L10n::text("Could not show %@. The window did not become active.", {window->title}));
    logLifecycle([&] {
        return "activate-result group=" + group->id.toString() + " target=" + window->id +
               " success=" + (success ? "true" : "false") + " frontmost=" + (frontmost ? std::to_string(*frontmost) : "nil") +
               " focused=" + (focused ? "true" : "false");
    });
}

void WindowManager::orderGroupWindows(const TabGroup& group, const WindowRef& selected) {
    const auto order = currentWindowZOrder();
    std::vector<WindowRef> others;
    for (const auto& w : group.windows)
        if (w->id != selected->id) others.push_back(w);
    if (!order.empty()) {
        // Back-most first; a member off screen or without a number counts as furthest back.
        auto depth = [&](const WindowRef& w) {
            if (!w->windowNumber) return int(order.size());
            auto found = order.find(*w->windowNumber);
            return found == order.end() ? int(order.size()) : found->second;
        };
        // Descending depth: with indices 3 and 7, 7 is raised first and 3 last, so 3 stays above 7
        // as before. Ties, such as members missing from the order, keep group order. With an empty
        // order, members are raised in group order.
        std::stable_sort(others.begin(), others.end(), [&](const WindowRef& a, const WindowRef& b) { return depth(a) > depth(b); });
    }
    // Each raise puts the window on top of the one raised before it.
    for (const auto& w : others) platform_.windows.raise(w->element);
}

bool WindowManager::isGroupAboveOtherGroups(const TabGroup& group) {
    const auto order = currentWindowZOrder();
    auto indices = [&](const TabGroup& g) {
        std::vector<int> found;
        for (const auto& w : g.windows)
            if (w->windowNumber)
                if (auto it = order.find(*w->windowNumber); it != order.end()) found.push_back(it->second);
        return found;
    };
    const auto own = indices(group);
    // A group with no member in the current z-order is never treated as on top.
    if (own.empty()) return false;
    const int deepestOwn = *std::max_element(own.begin(), own.end());
    for (const auto& other : groups_) {
        if (other.get() == &group) continue;
        for (int index : indices(*other))
            if (index < deepestOwn) return false;
    }
    return true;
}

void WindowManager::activateWindowFromPreview(const std::string& windowID) {
    const auto window = previewWindow(windowID);
    if (!window) return;
    // The window manager does not follow a window to another desktop by itself.
    const auto onDesktop = platform_.windows.desktop(window->element);
    const auto current = platform_.windows.currentDesktop();
    if (onDesktop && current && *onDesktop >= 0 && *onDesktop != *current) platform_.windows.switchToDesktop(*onDesktop);
    if (const auto g = group(*window))
        return activate(g->id, windowWithMembershipKey(g->windows, windowMembershipKey(*window))->id, true);
    // An ungrouped window still cancels pending checks from earlier activations.
    ++windowChoices_;
    focusAndRaise(window);
    setStatus(L10n::text("Showing %@", {window->title}));
}

void WindowManager::setSelectedMember(TabGroup& group, const std::string& windowID) {
    // No signal when the member is already selected.
    if (group.selectedID == windowID) return;
    group.selectedID = windowID;
    emit groupsChanged();
}

void WindowManager::syncFocusedGroupSelection() {
    if (!trusted_) return;
    auto focused = focusedWindow();
    // While a focus this manager asked for is still on its way, the reported focus is not taken as
    // the user's choice.
    if (!focused || awaitsAskedFocus(focused->element)) return;
    const auto group = groupWithMember(focused->id);
    // The signal fires only on a change, including a change to no group.
    if (const auto id = group ? std::optional(group->id) : std::nullopt; id != focusedGroupID_) {
        focusedGroupID_ = id;
        emit focusedGroupChanged();
    }
    if (!group) return;
    const auto window = windowWithID(group->windows, focused->id);
    // A member shown over the focused one without taking the keyboard stays the selected tab.
    if (auto selected = windowWithID(group->windows, group->selectedID);
        selected && selected != window && isShownWithoutFocus(*selected, window))
        return;
    // Focus entering a group from outside brings its other members up behind the focused one.
    if (lastActiveGroupID_ != group->id) {
        lastActiveGroupID_ = group->id;
        orderGroupWindows(*group, window);
        focusAndRaise(window);
    }
    if (group->selectedID != window->id) {
        setSelectedMember(*group, window->id);
        if (tabStrips_) tabStrips_->select(window->id, group->id);
        syncSavedGroup(group);
    }
}

void WindowManager::rememberFocusedExternalWindow() {
    auto focused = focusedWindow();
    if (!focused) return;
    const bool changed = !lastFocusedWindowIdentity_ || lastFocusedWindowIdentity_->id != focused->id;
    // The snapshot is refreshed on every call so title and frame stay current, but the order is
    // recorded only when the ID changed.
    lastFocusedWindowIdentity_ = WindowIdentitySnapshot{focused->id, focused->bundleIdentifier, focused->title, focused->frame};
    if (!changed) return;
    std::vector<std::string> liveIDs;
    liveIDs.reserve(windows_.size());
    for (const auto& w : windows_) liveIDs.push_back(w->id);
    recentWindowOrder_.record(focused->id, liveIDs);
    // Re-sorting happens only when recent-order tracking is enabled.
    if (!recentWindowOrder_.isEnabled) return;
    setWindows(sortedByApplicationPriority(windows_));
    if (const auto g = groupWithMember(focused->id)) syncSavedGroup(g);
}

WindowRef WindowManager::resolvedLastFocusedWindow() {
    if (!lastFocusedWindowIdentity_) return nullptr;
    std::vector<WindowIdentitySnapshot> current;
    current.reserve(windows_.size());
    for (const auto& w : windows_) current.push_back({w->id, w->bundleIdentifier, w->title, w->frame});
    // IDs may change between listings, so the snapshot is matched by identity and the first
    // remapped ID is looked up.
    const auto ids = WindowIdentityMatcher::remapIDs({*lastFocusedWindowIdentity_}, current);
    if (ids.empty()) return nullptr;
    auto it = std::find_if(windows_.begin(), windows_.end(), [&](const WindowRef& w) { return w->id == *ids.begin(); });
    return it == windows_.end() ? nullptr : *it;
}

void WindowManager::finishTabNavigation() {
    if (!recentWindowOrder_.isNavigating) return;
    // The window reached at the end of the cycle is recorded before the cycle closes.
    rememberFocusedExternalWindow();
    recentWindowOrder_.endNavigation();
    tabNavigationModifiers_ = 0;
    tabNavigationGroupID_.reset();
    setWindows(sortedByApplicationPriority(windows_));
    // Every group is saved again, since the re-sort may have changed member order.
    for (const auto& g : groups_) syncSavedGroup(g);
}

GroupRef WindowManager::navigationGroup(const WindowRef& focused) const {
    if (auto current = focused ? group(*focused) : nullptr) return current;
    // Falls back to the last activated group when focus is outside every group.
    return lastActiveGroupID_ ? liveGroup(*lastActiveGroupID_) : nullptr;
}

void WindowManager::navigateGroup(GroupShortcutAction action) {
    if (action == GroupShortcutAction::quickSearch) return toggleWindowSearch();
    if (action == GroupShortcutAction::undoGrouping) {
        finishTabNavigation();
        undoGrouping();
        return;
    }
    const bool tabStep = action == GroupShortcutAction::previousTab || action == GroupShortcutAction::nextTab;
    // Any action other than a tab step ends an open tab cycle.
    if (!tabStep) finishTabNavigation();

    auto focused = focusedWindow();
    // A step taken before the window manager has focused the one before starts where that one
    // left off, not from the focus still on its way out: quick presses each count.
    if (focused && awaitsAskedFocus(focused->element)) focused = nullptr;
    GroupRef current = navigationGroup(focused);

    if (action == GroupShortcutAction::previousGroup || action == GroupShortcutAction::nextGroup) {
        std::vector<Uuid> ids;
        for (const auto& g : groups_) ids.push_back(g->id);
        auto destination = GroupNavigation::destination<Uuid>(ids, current ? std::optional(current->id) : std::nullopt,
                                                              action == GroupShortcutAction::nextGroup);
        if (!destination) return;
        // The target group opens on its selected member, without a forced full raise.
        if (auto target = liveGroup(*destination)) activate(target->id, target->selectedID, false);
        return;
    }
    if (!current) return;

    // Stepping in another group ends the cycle begun in the previous one.
    if (tabNavigationGroupID_ != current->id) finishTabNavigation();
    // Read before beginNavigation: the first step of a cycle starts from the focused member, and
    // later steps start from selectedID, which the previous activate set.
    const bool cycleOpen = recentWindowOrder_.isNavigating;
    if (tabStep && recentWindowOrder_.isEnabled) {
        // The cycle lasts while the modifiers of the step's shortcut are held.
        tabNavigationModifiers_ = effectiveShortcut(action, groupShortcuts_).modifierRawValue & ModifierFlag::shortcutMask;
        tabNavigationGroupID_ = current->id;
        recentWindowOrder_.beginNavigation();
    }

    std::string currentMember = current->selectedID;
    if (!cycleOpen && focused)
        for (const auto& m : current->windows)
            if (windowMembershipKey(*m) == windowMembershipKey(*focused)) currentMember = m->id;

    const auto ids = memberIDs(*current);
    std::optional<std::string> destination;
    if (tabStep)
        destination = GroupNavigation::destination<std::string>(ids, currentMember, action == GroupShortcutAction::nextTab);
    else if (auto number = tabNumber(action))
        destination = GroupNavigation::tab(ids, *number);
    if (destination) activate(current->id, *destination, false);
}

}  // namespace corvane
