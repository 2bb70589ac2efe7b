// Closing a tab's window or every window of a group, and minimising a group. Closing asks the
// user first unless they turned that off, and then only asks each window to close, as its own
// close button would: Velmora never ends a process. Members leave when their windows are gone
// (reconciliation), since an application may keep a window open after being asked.

#include "GroupWindowCloseController.h"
#include "WindowManager.h"
#include "core/L10n.h"

namespace corvane {

namespace {
// Long enough for a window that simply closes to be gone.
constexpr Seconds closeAnswerWait{0.5};
}  // namespace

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
    if (!panel) return;
    panel->show(message, detail, std::move(confirmed));
    // Presses count from now: the click that asked may still wait in the queue, and a watch left
    // on since an earlier question would take it for a press elsewhere.
    platform_.input.watchPointerPresses(false);
    watchPointerPressesForPanels();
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
    // The tab stays until the window is gone: the application may still ask to save and be told no.
    group->closeRequestedIDs.insert(windowID);
    setStatus(L10n::text("Asked %@ to close", {window->title}));
    showWindowsStillClosing(groupID);
}

void WindowManager::showWindowsStillClosing(const Uuid& groupID) {
    // A window still open a moment after being asked is most likely asking something (unsaved
    // changes): behind the group's front member its question would go unseen.
    tasks_.after(closeAnswerWait, [this, groupID] {
        auto group = liveGroup(groupID);
        if (!group) return;
        for (const auto& w : group->windows)
            if (group->closeRequestedIDs.contains(w->id) && !closedWindows_.contains(w->element) &&
                platform_.windows.frame(w->element)) {
                if (w->id != group->selectedID || platform_.windows.activeWindow() != w->element)
                    activate(groupID, w->id, false);
                return;
            }
    });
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
    std::size_t asked = 0;
    for (const auto& w : group->windows)
        if (platform_.windows.pressClose(w->element) == WriteResult::ok) {
            group->closeRequestedIDs.insert(w->id);
            ++asked;
        }
    group->closeAllRequested = true;
    if (asked > 0) showWindowsStillClosing(groupID);
    const auto failures = group->windows.size() - asked;
    setStatus(failures > 0 ? L10n::text("Asked %@ windows to close; %@ did not allow it", {std::to_string(asked), std::to_string(failures)})
                           : L10n::text("Asked %@ windows to close", {std::to_string(asked)}));
}

void WindowManager::minimizeGroup(const Uuid& groupID) {
    auto group = liveGroup(groupID);
    if (!group) return;
    // An application that refuses keeps its window; the strip goes regardless.
    for (const auto& w : group->windows) platform_.windows.setMinimized(w->element, true);
    if (minimizedGroupIDs_.insert(groupID).second) emit groupMinimizedChanged(groupID, true);
    autoHiddenGroupIDs_.erase(groupID);
    if (tabStrips_) tabStrips_->hide(groupID);
    setStatus(L10n::text("Minimized tab group — use Show to restore it"));
}

}  // namespace corvane
