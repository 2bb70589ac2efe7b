// Closing a tab's window or every window of a group, and minimising a group. Closing asks the
// user first unless they turned that off, and then only asks each window to close, as its own
// close button would: Velmora never ends a process.
#include <algorithm>

#include "GroupWindowCloseController.h"
#include "WindowManager.h"
#include "core/L10n.h"

namespace corvane {

void WindowManager::setGroupWindowCloseSettings(GroupWindowCloseSettings settings) {
    if (settings == groupWindowCloseSettings_) return;
    groupWindowCloseSettings_ = settings;
    writeSettings(settings.save());
    emit groupWindowCloseSettingsChanged();
}

void WindowManager::askToClose(const std::string& message, const std::string& detail, std::function<void()> confirmed) {
    auto* panel = panels_.closeConfirmation;
    if (panel && panel->isVisible()) return;
    if (!groupWindowCloseSettings_.requiresConfirmation) {
        confirmed();
        return;
    }
    if (panel) panel->show(message, detail, std::move(confirmed));
}

void WindowManager::closeTab(const Uuid& groupID, const std::string& windowID) {
    auto group = liveGroup(groupID);
    if (!group) return;
    auto window = windowWithID(group->windows, windowID);
    if (!window) return;
    // Ids, not records: the group may change before the user answers, and the answer checks again.
    askToClose(L10n::text("Close this group window?"), window->appName + " — " + window->title,
               [this, groupID, windowID] { closeConfirmedTab(groupID, windowID); });
}

void WindowManager::closeConfirmedTab(const Uuid& groupID, const std::string& windowID) {
    auto group = liveGroup(groupID);
    if (!group) return;
    auto window = windowWithID(group->windows, windowID);
    if (!window) return;
    if (platform_.windows.pressClose(window->element) != WriteResult::ok) {
        setStatus(L10n::text("%@ did not allow this window to be closed", {window->appName}));
        return;
    }
    logLifecycle([&] {
        return "close-tab-confirmed group=" + groupID.toString() + " closed=" + windowID + " bundle=" + window->bundleIdentifier;
    });
    const auto position = std::find(group->windows.begin(), group->windows.end(), window) - group->windows.begin();
    const bool wasSelected = group->selectedID == windowID;
    group->windows.erase(group->windows.begin() + position);
    auto listed = windows_;
    std::erase_if(listed, [&](const WindowRef& w) { return w->id == windowID; });
    setWindows(std::move(listed));

    if (group->windows.size() < 2) {
        logLifecycleGroup("close-tab-dissolve closed=" + windowID, *group);
        const bool oneLeft = group->windows.size() == 1;
        dissolveGroup(group);
        deleteSavedGroup(groupID);
        refreshWindowBadges();
        setStatus(oneLeft ? L10n::text("Closed %@ and dissolved the tab group", {window->title})
                          : L10n::text("Closed the last window and removed the tab group"));
        return;
    }
    emit groupsChanged();
    redrawTabStrip(group);
    if (wasSelected) {
        const auto next = std::min<std::size_t>(position, group->windows.size() - 1);
        activate(groupID, group->windows[next]->id, false);
    } else if (tabStrips_) {
        tabStrips_->bringToFront(groupID);
    }
    syncSavedGroup(group);
    refreshWindowBadges();
    setStatus(L10n::text("Closed %@ and removed its tab", {window->title}));
}

void WindowManager::closeAllWindows(const Uuid& groupID) {
    auto group = liveGroup(groupID);
    if (!group) return;
    auto confirmedIDs = memberIDs(*group);
    askToClose(L10n::text("Close all windows in this group?"),
               L10n::text("This will close all %@ windows in %@.", {std::to_string(confirmedIDs.size()), groupName(*group)}),
               [this, groupID, confirmedIDs] { closeConfirmedWindows(groupID, confirmedIDs); });
}

void WindowManager::closeConfirmedWindows(const Uuid& groupID, const std::vector<std::string>& confirmedIDs) {
    auto group = liveGroup(groupID);
    // The user confirmed these windows; a group that changed meanwhile is left alone.
    if (!group || memberIDs(*group) != confirmedIDs) return;
    logLifecycleGroup("close-all-action", *group);
    std::set<std::string> closing;
    for (const auto& w : group->windows)
        if (platform_.windows.pressClose(w->element) == WriteResult::ok) closing.insert(w->id);
    const auto failures = group->windows.size() - closing.size();
    const auto count = group->windows.size();
    // A window that refused stays open, so it stays listed, now ungrouped.
    auto listed = windows_;
    std::erase_if(listed, [&](const WindowRef& w) { return closing.contains(w->id); });
    setWindows(std::move(listed));
    dissolveGroup(group);
    deleteSavedGroup(groupID);
    refreshWindowBadges();
    setStatus(failures > 0 ? L10n::text("Closed tab group; %@ window(s) could not be closed", {std::to_string(failures)})
                           : L10n::text("Closed tab group and all %@ windows", {std::to_string(count)}));
}

void WindowManager::minimizeGroup(const Uuid& groupID) {
    auto group = liveGroup(groupID);
    if (!group) return;
    // An application that refuses keeps its window; the strip goes regardless.
    for (const auto& w : group->windows) platform_.windows.setMinimized(w->element, true);
    minimizedGroupIDs_.insert(groupID);
    autoHiddenGroupIDs_.erase(groupID);
    if (tabStrips_) tabStrips_->hide(groupID);
    setStatus(L10n::text("Minimized tab group — use Show to restore it"));
}

}  // namespace corvane
