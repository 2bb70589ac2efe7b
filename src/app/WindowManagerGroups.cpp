// Making, editing, renaming and removing groups from the user's explicit choices.
#include <algorithm>

#include "WindowManager.h"
#include "core/GroupMembershipPolicy.h"
#include "core/GroupNamePolicy.h"
#include "core/JoinedText.h"
#include "core/L10n.h"
#include "core/TextTrimming.h"

namespace corvane {

namespace {
constexpr double detachOffset = 28;
constexpr double dropPointGap = 12;

// Lowers the top edge to leave room above the windows for the tab strip.
Rect newGroupFrame(const Rect& first, double stripReserve) {
    // The top edge drops by the strip's reserve, but never by more than a third of the first
    // window's height. For example, a window 600 high with a reserve of 40 gives d = 40 and a
    // frame 560 high, while a window 90 high gives d = 30.
    double d = std::min(first.height() / 3, stripReserve);
    return {first.minX(), first.minY() + d, first.width(), first.height() - d};
}

// Gives one name per window, in member order, with duplicates kept, so the name policy sees every
// member's app.
std::vector<std::string> appNames(const std::vector<WindowRef>& windows) {
    std::vector<std::string> names;
    for (const auto& w : windows) names.push_back(w->appName);
    return names;
}
}  // namespace

// A custom name always wins. Otherwise the name is computed from the members' app names, and
// `fallbackName` is used only when that computation comes back empty.
std::string WindowManager::groupName(const TabGroup& group) {
    if (group.customName) return *group.customName;
    auto computed = GroupNamePolicy::name(appNames(group.windows));
    return computed.empty() ? group.fallbackName : computed;
}

// Matches by membership key rather than window id, and answers the first group in `groups_` order
// that holds a matching member, or nullptr when none does.
GroupRef WindowManager::group(const AccessibilityWindow& containing) const {
    const auto key = windowMembershipKey(containing);
    for (const auto& g : groups_)
        for (const auto& member : g->windows)
            if (windowMembershipKey(*member) == key) return g;
    return nullptr;
}

std::optional<std::string> WindowManager::groupName(const AccessibilityWindow& containing) const {
    if (auto g = group(containing)) return groupName(*g);
    return std::nullopt;
}

// A linear search by id. Callers get nullptr once a group has left `groups_`, so every user action
// below stops quietly on a stale id.
GroupRef WindowManager::liveGroup(const Uuid& groupID) const {
    auto it = std::find_if(groups_.begin(), groups_.end(), [&](const GroupRef& g) { return g->id == groupID; });
    return it == groups_.end() ? nullptr : *it;
}

// `except` leaves one group's members out, so editing a group does not count its own windows as
// taken. Passing nullptr leaves nothing out.
std::set<std::string> WindowManager::groupedMembershipKeys(const TabGroup* except) const {
    std::set<std::string> keys;
    for (const auto& g : groups_)
        if (g.get() != except)
            for (const auto& member : g->windows) keys.insert(windowMembershipKey(*member));
    return keys;
}

// Ids of every member of every live group. The frame sync uses this set to drop its per-window
// tables for windows no longer grouped.
std::set<std::string> WindowManager::groupedWindowIDs() const {
    std::set<std::string> ids;
    for (const auto& g : groups_)
        for (const auto& w : g->windows) ids.insert(w->id);
    return ids;
}

GroupRef WindowManager::groupWithMember(const std::string& windowID) const {
    auto it = std::find_if(groups_.begin(), groups_.end(), [&](const GroupRef& g) { return windowWithID(g->windows, windowID) != nullptr; });
    return it == groups_.end() ? nullptr : *it;
}

// A window that already has a group is always taken out of the selection and explained in the
// status. Any other window is toggled: `erase` returns zero when the id was absent, and then it is
// inserted.
void WindowManager::toggleSelection(const WindowRef& window) {
    auto ids = selectedIDs_;
    if (auto name = groupName(*window)) {
        ids.erase(window->id);
        setSelectedIDs(std::move(ids));
        setStatus(L10n::text("%@ already belongs to %@. Drag its tab to move it.", {window->title, *name}));
        return;
    }
    if (!ids.erase(window->id)) ids.insert(window->id);
    setSelectedIDs(std::move(ids));
}

void WindowManager::createGroup() {
    if (!hasPermission(L10n::text("Accessibility permission is required before creating a group"))) return;
    // The window list is reloaded first so the selection is checked against current windows. The
    // members then follow `windows_` order, not the order in which they were picked.
    reloadWindowListPreservingSelection();
    std::vector<WindowRef> selected;
    for (const auto& w : windows_)
        if (selectedIDs_.contains(w->id)) selected.push_back(w);

    const auto grouped = groupedMembershipKeys(nullptr);
    std::vector<std::string> conflictTitles;
    auto ids = selectedIDs_;
    // Any selected window already in a group stops the whole creation. Only those windows are
    // deselected, and the others stay selected for another try.
    for (const auto& w : selected) {
        if (!grouped.contains(windowMembershipKey(*w))) continue;
        conflictTitles.push_back(w->title);
        ids.erase(w->id);
    }
    if (!conflictTitles.empty()) {
        setSelectedIDs(std::move(ids));
        setStatus(L10n::text("Already grouped: %@. Drag an existing tab to move it.", {joinedDistinct(conflictTitles, ", ")}));
        return;
    }
    // The count is checked only after the conflicts, so a conflict message takes precedence over
    // the two-window rule.
    if (selected.size() < 2) {
        setStatus(L10n::text("Select at least two windows to create a tab group"));
        return;
    }
    createGroup(selected);
}

// Every member is moved onto one frame derived from the first member. If any move fails, no group
// is made, but the undo step is still recorded against the state captured before the first move.
void WindowManager::createGroup(const std::vector<WindowRef>& members) {
    if (members.empty()) return;
    const auto undoBase = captureGroupingUndo();
    const Rect frame = newGroupFrame(members.front()->frame, stripReservedHeight(members.front()->frame.origin));
    for (const auto& member : members) {
        if (!move(member, frame)) {
            setStatus(L10n::text("Could not resize %@. Its window changed or does not support grouping.",
                                 {member->appName}));
            refreshWindowBadges();
            recordGroupingUndo(undoBase);
            return;
        }
    }
    auto group = std::make_shared<TabGroup>(Uuid::random(), GroupNamePolicy::name(appNames(members)), members, frame);
    addGroup(group, "create");
    // The first member becomes the selected tab of the new group.
    activate(group->id, members.front()->id, true);
    setSelectedIDs({});
    setStatus(L10n::text("Created a tab group with %@ windows", {std::to_string(members.size())}));
    recordGroupingUndo(undoBase);
}

// The undo state is captured and recorded even on the early returns, where no group is made.
void WindowManager::createSingleWindowGroup(const WindowRef& window) {
    const auto undoBase = captureGroupingUndo();
    if (group(*window)) {
        setStatus(L10n::text("%@ already belongs to a tab group", {window->title}));
        recordGroupingUndo(undoBase);
        return;
    }
    const Rect frame = newGroupFrame(window->frame, stripReservedHeight(window->frame.origin));
    if (!move(window, frame)) {
        setStatus(L10n::text("Could not resize %@. Its window does not support grouping.", {window->appName}));
        recordGroupingUndo(undoBase);
        return;
    }
    // A one-window group takes the app's name as its name.
    auto group = std::make_shared<TabGroup>(Uuid::random(), window->appName, std::vector<WindowRef>{window}, frame);
    addGroup(group, "create-single");
    activate(group->id, window->id, true);
    auto ids = selectedIDs_;
    ids.erase(window->id);
    setSelectedIDs(std::move(ids));
    setStatus(L10n::text("Created a tab group with %@", {window->title}));
    recordGroupingUndo(undoBase);
}

// The group is appended before `groupsChanged` is emitted and made the last active group before it
// is saved. Badges, desktop and the tab strip follow once it is in `groups_`.
void WindowManager::addGroup(const GroupRef& group, const std::string& event) {
    groups_.push_back(group);
    emit groupsChanged();
    logLifecycleGroup(event, *group);
    lastActiveGroupID_ = group->id;
    syncSavedGroup(group);
    refreshWindowBadges();
    syncGroupDesktop(group);
    showTabStrip(group);
}

// Rebuilds membership by membership key from the current selection. Nothing is changed until every
// window that must move has moved, so a failed move leaves the group as it was.
bool WindowManager::updateGroup(const Uuid& groupID) {
    if (!hasPermission(L10n::text("Accessibility permission is required before editing a group"))) return false;
    reloadWindowListPreservingSelection();
    auto group = liveGroup(groupID);
    if (!group) {
        setStatus(L10n::text("This tab group is no longer available"));
        return false;
    }

    std::vector<std::string> current;
    for (const auto& m : group->windows) current.push_back(windowMembershipKey(*m));
    std::set<std::string> selected;
    std::vector<std::string> available;
    for (const auto& w : windows_) {
        available.push_back(windowMembershipKey(*w));
        if (selectedIDs_.contains(w->id)) selected.insert(windowMembershipKey(*w));
    }
    // Windows in other groups are passed as unavailable. An empty answer means the edit cannot be
    // saved, which the status reports as fewer than two available windows.
    auto edited = GroupMembershipPolicy::editedMembers(current, selected, available, groupedMembershipKeys(group.get()));
    if (!edited) {
        setStatus(L10n::text("Select at least two available windows to save the group"));
        return false;
    }

    std::vector<WindowRef> newMembers;
    // Keys with no window in the reloaded list are dropped.
    for (const auto& key : *edited)
        if (auto w = windowWithMembershipKey(windows_, key)) newMembers.push_back(w);
    // The manual ids are taken before the automatic members are appended, so only windows the user
    // chose are recorded as manual.
    std::vector<std::string> manualIDs;
    for (const auto& m : newMembers) manualIDs.push_back(m->id);
    // Members that automatic membership added, and that the user did not list, are kept and
    // appended after the edited ones.
    if (group->automaticMembership.isEnabled) {
        for (const auto& m : group->windows)
            if (group->automaticMembership.automaticIDs.contains(m->id) &&
                std::find(edited->begin(), edited->end(), windowMembershipKey(*m)) == edited->end())
                newMembers.push_back(m);
    }

    const auto undoBase = captureGroupingUndo();
    std::set<std::string> newKeys;
    std::vector<std::string> newKeyList;
    for (const auto& m : newMembers) {
        newKeys.insert(windowMembershipKey(*m));
        newKeyList.push_back(windowMembershipKey(*m));
    }
    // The selected tab is remembered by membership key, so it stays in front when it is still a
    // member.
    std::vector<WindowRef> removed;
    std::optional<std::string> selectedKey;
    for (const auto& m : group->windows) {
        if (!newKeys.contains(windowMembershipKey(*m))) removed.push_back(m);
        if (m->id == group->selectedID) selectedKey = windowMembershipKey(*m);
    }

    for (const auto& key : GroupMembershipPolicy::membersNeedingMove(current, newKeyList)) {
        auto member = windowWithMembershipKey(newMembers, key);
        if (member && !move(member, group->frame)) {
            setStatus(L10n::text("Could not resize a selected window. Group membership was not changed."));
            recordGroupingUndo(undoBase);
            return false;
        }
    }

    if (!removed.empty()) {
        logLifecycle([&] {
            return "edit-group-remove group=" + group->id.toString() + " removed=" + joined(removed, ",", &AccessibilityWindow::id);
        });
    }
    // Removed members are marked excluded and chosen members recorded as manual in the group's
    // automatic membership, before the member list is replaced.
    endGroupJoinProtection(group->id);
    for (const auto& m : removed) group->automaticMembership.exclude(m->id);
    for (const auto& id : manualIDs) group->automaticMembership.recordManual(id);

    group->windows = newMembers;
    auto front = selectedKey ? windowWithMembershipKey(newMembers, *selectedKey) : nullptr;
    // When the old front window was removed, the first new member becomes the selected tab.
    group->selectedID = front ? front->id : newMembers.front()->id;
    syncSavedGroup(group);
    // Removed windows are moved out to an offset frame only after the group has been saved without
    // them.
    for (const auto& m : removed) move(m, detachedFrame(m, std::nullopt));

    emit groupsChanged();
    syncGroupDesktop(group);
    showTabStrip(group);
    refreshWindowBadges();
    activate(group->id, group->selectedID, true);
    setStatus(L10n::text("Updated tab group with %@ windows", {std::to_string(group->windows.size())}));
    recordGroupingUndo(undoBase);
    return true;
}

// A name that trims to nothing clears the custom name, so the computed name shows again.
void WindowManager::renameGroup(const Uuid& groupID, const std::string& name) {
    for (const auto& g : managementGroups()) {
        if (g->id != groupID) continue;
        auto trimmed = trimmedWhitespaceAndNewlines(name);
        g->customName = trimmed.empty() ? std::nullopt : std::optional<std::string>(trimmed);
        emit groupsChanged();
        syncSavedGroup(g);
        return;
    }
}

// An id that is not live is treated as a saved group still waiting to be restored. The undo state
// is captured before the group ends, and the name is read afterwards from the group object still
// held here.
void WindowManager::closeGroup(const Uuid& groupID, bool recordUndo) {
    auto group = liveGroup(groupID);
    if (!group) return deleteWaitingGroup(groupID, recordUndo);
    std::optional<GroupUndoSnapshot> undoBase;
    if (recordUndo) undoBase = captureGroupingUndo();
    logLifecycleGroup("close-group-action", *group);
    endGroup(group, GroupEnd::forgotten);
    if (!undoBase) return;
    recordGroupingUndo(*undoBase);
    reportUndoableDelete(groupName(*group));
}

// The saved record, its position and the restoration members are kept in the undo entry so the
// deletion can be undone. An id with no saved position does nothing.
void WindowManager::deleteWaitingGroup(const Uuid& groupID, bool recordUndo) {
    const auto position = savedPositions_.find(groupID);
    if (position == savedPositions_.end()) return;
    DeletedWaitingGroup deleted{savedGroups_[position->second], position->second, restorationState_.members(groupID)};
    const std::string name = deleted.record.customName.value_or(deleted.record.name);
    deleteSavedGroup(groupID);
    if (!recordUndo) return;
    GroupUndoEntry entry{{}, {groupID}, {}, std::move(deleted)};
    entry.before.activeGroupID = lastActiveGroupID_;
    groupingUndoHistory_.record(std::move(entry));
    emit groupingUndoCountChanged();
    reportUndoableDelete(name);
}

void WindowManager::reportUndoableDelete(const std::string& name) {
    setStatus(L10n::text("Deleted %@ — %@ undoes it",
                         {name, effectiveShortcut(GroupShortcutAction::undoGrouping, groupShortcuts_).displayName()}));
}

// The tab strip is closed and every per-group table entry is cleared, including the pending title
// save and each member's staged move. Only a `forgotten` end deletes the saved record.
void WindowManager::endGroup(const GroupRef& group, GroupEnd end) {
    const Uuid id = group->id;
    closeTabStrip(*group);
    endGroupJoinProtection(id);
    groupZoomRestoreFrames_.erase(id);
    resizeStartFrames_.erase(id);
    if (auto pending = pendingTitlePersistence_.find(id); pending != pendingTitlePersistence_.end()) {
        tasks_.cancel(pending->second);
        pendingTitlePersistence_.erase(pending);
    }
    // A member's size still to follow its position was the group's frame; the window stays where it is.
    for (const auto& w : group->windows) pendingStagedWindowMoves_.erase(w->id);
    if (lastActiveGroupID_ == id) lastActiveGroupID_.reset();
    if (tabNavigationGroupID_ == id) tabNavigationGroupID_.reset();
    std::erase(groups_, group);
    emit groupsChanged();
    if (focusedGroupID_ == id) {
        focusedGroupID_.reset();
        emit focusedGroupChanged();
    }
    if (end == GroupEnd::forgotten) deleteSavedGroup(id);
    refreshWindowBadges();
}

// True while the id is live or any per-group table, protection or remembered id still mentions it.
bool WindowManager::keepsStateOf(const Uuid& groupID) const {
    return liveGroup(groupID) || autoHiddenGroupIDs_.contains(groupID) || minimizedGroupIDs_.contains(groupID) ||
           groupZoomRestoreFrames_.contains(groupID) || resizeStartFrames_.contains(groupID) ||
           pendingTitlePersistence_.contains(groupID) || pendingGroupJoinCleanup_.contains(groupID) ||
           groupJoinFrameProtection_.targetFrame(groupID) || lastActiveGroupID_ == groupID ||
           tabNavigationGroupID_ == groupID;
}

// Reads the window's live frame and uses the cached one when the read fails. Without a drop point,
// the window shifts 28 right and down from where it is. With one, it is centred horizontally on
// the point and sits 12 below it.
Rect WindowManager::detachedFrame(const WindowRef& window, std::optional<Point> droppedAt) {
    const Rect current = platform_.windows.frame(window->element).value_or(window->frame);
    Point origin;
    std::optional<Screen> target;
    if (droppedAt) {
        origin = {droppedAt->x - current.width() / 2, droppedAt->y + dropPointGap};
        target = screen(*droppedAt);
    } else {
        origin = {current.minX() + detachOffset, current.minY() + detachOffset};
        target = screen({current.midX(), current.midY()});
    }
    Rect frame{origin, current.size};
    // With no screen at the target point, the frame is returned unclamped.
    if (!target) return frame;
    const Rect v = axVisibleFrame(*target);
    // Keeps the window inside the visible frame. For example, low 0, high 1440, extent 800 and
    // value 1000 give min(640, 1000) = 640. A window wider than the screen gets high − extent
    // below low, so its edge is placed at low.
    auto clamp = [](double value, double low, double high, double extent) {
        return std::min(std::max(low, high - extent), std::max(value, low));
    };
    return {clamp(origin.x, v.minX(), v.maxX(), current.width()), clamp(origin.y, v.minY(), v.maxY(), current.height()),
            current.width(), current.height()};
}

}  // namespace corvane
