// Changing a window's group by direct manipulation: a window dropped on a strip joins that group
// at the drop position (or is reordered within it), a tab dragged out of its strip leaves the
// group, and a badge dropped on another ungrouped window's title bar groups the two.
#include <algorithm>
#include <map>

#include "GroupDropFeedbackController.h"
#include "WindowManager.h"
#include "core/GroupDetachmentPolicy.h"
#include "core/L10n.h"
#include "core/TabOrder.h"

namespace corvane {

namespace {
// Looks up each id in the group's windows. An id missing there yields windowWithID's null result,
// so callers pass only ids of the group.
std::vector<WindowRef> membersInOrder(const TabGroup& group, const std::vector<std::string>& ids) {
    std::vector<WindowRef> members;
    for (const auto& id : ids) members.push_back(windowWithID(group.windows, id));
    return members;
}
}  // namespace

// Inserts the window before the tab with id before, or at the end when before is empty. An undo
// step is recorded on every path past the group check.
void WindowManager::dropWindow(const std::string& windowID, const Uuid& groupID, const std::optional<std::string>& before) {
    auto target = liveGroup(groupID);
    if (!target) return;
    const auto undoBase = captureGroupingUndo();
    // The source is null when the window is in no group.
    auto sourceIt = std::find_if(groups_.begin(), groups_.end(), [&](const GroupRef& g) { return windowWithID(g->windows, windowID) != nullptr; });
    const GroupRef source = sourceIt == groups_.end() ? nullptr : *sourceIt;

    // A drop within the same group only reorders, and the window is recorded as a manual member
    // even if the order stays the same.
    if (source == target) {
        target->automaticMembership.recordManual(windowID);
        syncSavedGroup(target);
        const auto ids = memberIDs(*target);
        const auto order = TabOrder::moving<std::string>(windowID, before, ids);
        // An order equal to the current one causes no redraw and no message.
        if (order != ids) {
            target->windows = membersInOrder(*target, order);
            emit groupsChanged();
            syncSavedGroup(target);
            redrawTabStrip(target);
            setStatus(L10n::text("Reordered tabs"));
        }
        recordGroupingUndo(undoBase);
        return;
    }

    // Checked before the window leaves its group: a join that cannot happen must not cost it that.
    const auto window = windowWithID(windows_, windowID);
    if (!window || windowWithID(target->windows, windowID)) {
        setStatus(window ? L10n::text("%@ is already in the target tab group", {window->title})
                         : L10n::text("This window is no longer available"));
        recordGroupingUndo(undoBase);
        return;
    }

    if (source) {
        // Excluded so the source group's automatic rule will not take the window back.
        source->automaticMembership.exclude(windowID);
        logLifecycle([&] {
            return "move-tab-action source=" + source->id.toString() + " destination=" + groupID.toString() + " moved=" + windowID;
        });
        const bool wasSelected = source->selectedID == windowID;
        std::erase_if(source->windows, [&](const WindowRef& w) { return w->id == windowID; });
        // A source left with one member or none is ended; for example, a group of two losing one
        // is forgotten.
        if (source->windows.size() > 1) {
            if (wasSelected) source->selectedID = source->windows.front()->id;
            emit groupsChanged();
            syncSavedGroup(source);
            redrawTabStrip(source);
        } else {
            logLifecycleGroup("move-tab-dissolve moved=" + windowID + " destination=" + groupID.toString(), *source);
            endGroup(source, GroupEnd::forgotten);
        }
    }

    // A before id not in the target yields end(), so the window is appended.
    auto position = before ? std::find_if(target->windows.begin(), target->windows.end(),
                                          [&](const WindowRef& w) { return w->id == *before; })
                           : target->windows.end();
    target->windows.insert(position, window);
    target->automaticMembership.recordManual(windowID);
    auto selected = selectedIDs_;
    selected.erase(windowID);
    setSelectedIDs(std::move(selected));
    expectGroupJoinFrame(target->frame, target->id, window);
    emit groupsChanged();
    syncSavedGroup(target);
    refreshWindowBadges();
    syncGroupDesktop(target);
    redrawTabStrip(target);
    activate(target->id, windowID, false);
    setStatus(L10n::text("Added %@ to tab group", {window->title}));
    flashGroupDropSuccess(target->id);
    recordGroupingUndo(undoBase);
}

// Nothing happens when the policy refuses to let the window leave. Otherwise the window is moved
// to a frame near the drop point, or to a default detached frame when the action came from a menu
// or search.
void WindowManager::detachTab(const Uuid& groupID, const std::string& windowID, std::optional<Point> at) {
    auto group = liveGroup(groupID);
    const auto window = group ? windowWithID(group->windows, windowID) : nullptr;
    if (!window) return;
    const auto before = captureGroupingUndo();
    const auto dissolved = leaveGroup(group, window, at ? "drag" : "menu-or-search");
    if (!dissolved) return;
    move(window, detachedFrame(window, at));
    focusAndRaise(window);
    setStatus(*dissolved ? L10n::text("Removed %@ and dissolved the tab group", {window->title})
                         : L10n::text("Removed %@ from the tab group", {window->title}));
    recordGroupingUndo(before);
}

// Returns nothing when the policy refuses, true when the group dissolved, and false when it
// remains. Join protection, stored zoom frames and any pending title save for the group are
// dropped either way.
std::optional<bool> WindowManager::leaveGroup(const GroupRef& group, const WindowRef& window, const std::string& source) {
    const auto& groupID = group->id;
    const auto& windowID = window->id;
    const auto transition = GroupDetachmentPolicy::transition<std::string>(windowID, memberIDs(*group), group->selectedID);
    if (!transition) return std::nullopt;
    logLifecycle([&] {
        return "detach-tab-action group=" + groupID.toString() + " detached=" + windowID + " bundle=" + window->bundleIdentifier +
               " source=" + source;
    });
    group->automaticMembership.exclude(windowID);
    endGroupJoinProtection(groupID);
    groupZoomRestoreFrames_.erase(groupID);
    if (auto pending = pendingTitlePersistence_.find(groupID); pending != pendingTitlePersistence_.end()) {
        tasks_.cancel(pending->second);
        pendingTitlePersistence_.erase(pending);
    }

    if (transition->dissolvesGroup) {
        logLifecycleGroup("detach-tab-dissolve detached=" + windowID, *group);
        endGroup(group, GroupEnd::forgotten);
    } else {
        group->windows = membersInOrder(*group, transition->remainingMemberIDs);
        // The selection changes only when the policy names a new one, for example when the
        // detached window was the selected tab.
        if (transition->selectedID) group->selectedID = *transition->selectedID;
        emit groupsChanged();
        redrawTabStrip(group);
        if (transition->selectedID && tabStrips_) tabStrips_->select(group->selectedID, groupID);
        syncSavedGroup(group);
    }
    refreshWindowBadges();
    return transition->dissolvesGroup;
}

// Turns the on-screen window list into drop candidates. Another process's window is matched to a
// listed window by pid and window number; an unmatched one still enters, with no id, so it can
// cover what lies behind it. Of our own windows, a visible strip offers its group, another window
// on layer 0 only blocks, and any other is skipped.
std::optional<WindowGroupDropPolicy::Candidate> WindowManager::groupDropTarget(const std::string& windowID, Point at) {
    if (!windowWithID(windows_, windowID)) return std::nullopt;
    auto entries = platform_.windowList.onScreenWindows();
    if (!entries) return std::nullopt;

    std::map<std::pair<std::int32_t, std::uint32_t>, std::string> listedByNumber;
    for (const auto& w : windows_)
        if (w->windowNumber) listedByNumber.emplace(std::pair(w->pid, *w->windowNumber), w->id);
    const auto ownPid = platform_.workspace.ownProcessIdentifier();
    std::vector<WindowGroupDropPolicy::Candidate> candidates;
    for (const auto& e : *entries) {
        if (e.pid != ownPid) {
            auto listed = listedByNumber.find({e.pid, e.number});
            candidates.push_back({listed == listedByNumber.end() ? std::nullopt : std::optional(listed->second), e.bounds, std::nullopt});
        } else if (auto strip = tabStrips_ ? tabStrips_->visibleGroupID(e.number) : std::nullopt) {
            candidates.push_back({std::nullopt, e.bounds, strip});
        } else if (e.layer == 0) {
            // Another window of ours, such as the settings window, hides what lies behind it.
            candidates.push_back({std::nullopt, e.bounds, std::nullopt});
        }
    }
    return WindowGroupDropPolicy::target(windowID, at, candidates, groupedWindowIDs());
}

void WindowManager::groupWindow(const std::string& windowID, Point droppedAt) {
    // The window list is reloaded first, so the ids compared below are current.
    if (!platform_.permission.isTrusted()) return;
    reloadWindowListPreservingSelection();
    const auto target = groupDropTarget(windowID, droppedAt);
    // Only an ungrouped window under the drop point qualifies; a strip or an unlisted window ends
    // the drop.
    if (!target || target->groupID || !target->id) return;
    const auto onto = windowWithID(windows_, *target->id);
    const auto dragged = windowWithID(windows_, windowID);
    if (!onto || !dragged) return;
    createGroup({onto, dragged});
    // The flash is shown only if the dragged window ended up in a group.
    if (auto joined = group(*dragged)) flashGroupDropSuccess(joined->id);
}

void WindowManager::flashGroupDropSuccess(const Uuid& groupID) {
    // After the strip has been redrawn for the new member, so its frame is the one on screen.
    tasks_.nextTurn([this, groupID] {
        if (!tabStrips_) return;
        if (auto frame = tabStrips_->visibleFrame(groupID)) groupDropFeedback_->flash(*frame);
    });
}

}  // namespace corvane
