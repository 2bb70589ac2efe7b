// Taking back grouping steps. An operation that changes groups captures them all before it
// starts; if some group's members changed when it is done, the capture becomes a step. Undo
// rebuilds the groups the step touched from the windows still there, and puts back where they
// stood the windows the step had taken out and no rebuilt group takes.
#include <algorithm>

#include "WindowManager.h"
#include "core/JoinedText.h"
#include "core/L10n.h"

namespace corvane {

namespace {

// Reduces a snapshot to what grouping compares: for each group, in snapshot order, its id, its
// members as membership keys in member order, and the key of its selected window, which stays
// empty when no member carries selectedID.
std::vector<UndoGroupLayout> undoLayouts(const GroupUndoSnapshot& snapshot) {
    std::vector<UndoGroupLayout> layouts;
    for (const auto& g : snapshot.groups) {
        UndoGroupLayout layout{g.id, {}, {}};
        for (const auto& w : g.windows) {
            layout.members.push_back(windowMembershipKey(*w));
            if (layout.selected.empty() && w->id == g.selectedID) layout.selected = layout.members.back();
        }
        layouts.push_back(std::move(layout));
    }
    return layouts;
}

}  // namespace

// Captures each group with its position in groups_, so undo can reinsert it at the same place,
// along with its zoom restore frame, its saved record and that record's index when one exists, and
// the members still waiting to be restored. It also keeps every known window's frame keyed by
// membership key, read live from the desktop and falling back to the cached frame when the read
// fails.
GroupUndoSnapshot WindowManager::captureGroupingUndo() const {
    GroupUndoSnapshot snapshot;
    for (std::size_t index = 0; index < groups_.size(); ++index) {
        const auto& g = *groups_[index];
        GroupUndoSnapshot::Group group{.id = g.id,
                                       .index = index,
                                       .name = groupName(g),
                                       .customName = g.customName,
                                       .windows = g.windows,
                                       .frame = g.frame,
                                       .isZoomed = g.isZoomed,
                                       .zoomRestoreFrame = zoomRestoreFrame(g.id),
                                       .selectedID = g.selectedID,
                                       .membership = g.automaticMembership,
                                       .rule = g.automaticRule,
                                       .saved = std::nullopt,
                                       .savedIndex = 0,
                                       .waiting = restorationState_.members(g.id)};
        // savedPositions_ maps a group id to an index into savedGroups_. The index is kept so
        // placeSavedRecord can put a deleted record back where it stood.
        if (auto position = savedPositions_.find(g.id); position != savedPositions_.end()) {
            group.saved = savedGroups_[position->second];
            group.savedIndex = position->second;
        }
        snapshot.groups.push_back(std::move(group));
    }
    for (const auto& w : windows_)
        snapshot.frames.emplace(windowMembershipKey(*w), platform_.windows.frame(w->element).value_or(w->frame));
    snapshot.activeGroupID = lastActiveGroupID_;
    return snapshot;
}

// Expects a snapshot taken by captureGroupingUndo before the operation ran. Nothing is recorded
// when changedGroups reports no group. affectedWindows gathers the members of changed groups from
// both the before and after captures, so a window that joined and a window that left are both
// covered.
void WindowManager::recordGroupingUndo(const GroupUndoSnapshot& before) {
    const auto after = captureGroupingUndo();
    const auto changed = GroupUndoPolicy::changedGroups(undoLayouts(before), undoLayouts(after));
    if (changed.empty()) return;
    GroupUndoEntry entry{before, changed, {}, std::nullopt};
    for (const auto* snapshot : {&before, &after})
        for (const auto& g : snapshot->groups)
            if (changed.contains(g.id))
                for (const auto& w : g.windows) entry.affectedWindows.insert(windowMembershipKey(*w));
    groupingUndoHistory_.record(std::move(entry));
    emit groupingUndoCountChanged();
}

// Only an actual removal emits the count signal; an empty history changes nothing.
void WindowManager::clearGroupingUndo() {
    if (groupingUndoHistory_.count() == 0) return;
    groupingUndoHistory_.removeAll();
    emit groupingUndoCountChanged();
}

// Every key in targets must be in windowsByKey, or at() throws. All current frames are read before
// anything moves, so the rollback list holds positions from before the undo. At the first failed
// move, every listed window is moved back, including ones not yet moved, and false is returned.
// The results of those moves back are not checked.
bool WindowManager::moveAllOrRollBack(const std::map<std::string, Rect>& targets,
                                      const std::map<std::string, WindowRef>& windowsByKey) {
    std::vector<std::pair<WindowRef, Rect>> rollback;
    for (const auto& [key, frame] : targets) {
        const auto& w = windowsByKey.at(key);
        rollback.emplace_back(w, platform_.windows.frame(w->element).value_or(w->frame));
    }
    for (const auto& [key, frame] : targets) {
        if (move(windowsByKey.at(key), frame)) continue;
        for (const auto& [window, was] : rollback) move(window, was);
        return false;
    }
    return true;
}

// An existing record with the same id is overwritten in place and index is ignored. Otherwise the
// record is inserted at index clamped to the list size: index 5 with 3 records appends at position
// 3. indexSavedGroups then rebuilds the id-to-position map, because the insertion shifts every
// later record.
void WindowManager::placeSavedRecord(SavedTabGroup record, std::size_t index) {
    if (auto* existing = savedGroup(record.id)) {
        *existing = std::move(record);
    } else {
        savedGroups_.insert(savedGroups_.begin() + std::ptrdiff_t(std::min(index, savedGroups_.size())), std::move(record));
        indexSavedGroups();
    }
    emit savedGroupsChanged();
    scheduleGroupsSave();
}

// An entry that carries a deleted waiting group only brings back that saved record. Any other
// entry rebuilds the groups it touched, moving windows first and touching groups only after every
// move succeeded.
void WindowManager::undoGrouping() {
    if (!groupingUndoHistory_.last()) return;
    if (!hasPermission(L10n::text("Accessibility permission is required to undo grouping"))) return;
    reloadWindowListPreservingSelection();
    // Copied rather than referenced, because the history entry is popped before the focus step
    // below still reads it.
    const GroupUndoEntry entry = *groupingUndoHistory_.last();
    if (entry.deletedWaitingGroup) {
        const auto& deleted = *entry.deletedWaitingGroup;
        restorationState_.remember(deleted.waiting, deleted.record.id);
        placeSavedRecord(deleted.record, deleted.savedIndex);
        groupingUndoHistory_.pop();
        emit groupingUndoCountChanged();
        // Its windows may have come back since.
        restoreSavedGroupsIfPossible();
        setStatus(L10n::text("Grouping undone"));
        return;
    }
    const auto& affected = entry.affectedGroups;

    std::map<std::string, WindowRef> windowsByKey;
    for (const auto& w : windows_) windowsByKey.emplace(windowMembershipKey(*w), w);

    // The step's windows as they are now: the same id, or the same key after a reload.
    std::vector<const GroupUndoSnapshot::Group*> beforeGroups;
    // keyMap takes an old membership key to the matching current window's key, and idMap does the
    // same for ids, so automatic membership can be remapped. Each old window takes the first
    // current window that matches by id or by key. Old windows with no match are left out, and
    // mapped() then returns their old key unchanged.
    std::map<std::string, std::string> keyMap, idMap;
    for (const auto& g : entry.before.groups) {
        if (!affected.contains(g.id)) continue;
        beforeGroups.push_back(&g);
        for (const auto& old : g.windows) {
            const auto oldKey = windowMembershipKey(*old);
            auto now = std::find_if(windows_.begin(), windows_.end(),
                                    [&](const WindowRef& w) { return w->id == old->id || windowMembershipKey(*w) == oldKey; });
            if (now == windows_.end()) continue;
            keyMap.emplace(oldKey, windowMembershipKey(**now));
            idMap.emplace(old->id, (*now)->id);
        }
    }
    auto mapped = [&](const std::string& key) {
        auto it = keyMap.find(key);
        return it == keyMap.end() ? key : it->second;
    };

    // requested holds the before layouts of the affected groups, in current keys. requestedKeys
    // counts every member asked for; comparing it with restoredKeys at the end reports skipped
    // windows.
    std::vector<UndoGroupLayout> requested;
    std::set<std::string> requestedKeys;
    for (auto layout : undoLayouts(entry.before)) {
        if (!affected.contains(layout.id)) continue;
        for (auto& key : layout.members) requestedKeys.insert(key = mapped(key));
        if (!layout.selected.empty()) layout.selected = mapped(layout.selected);
        requested.push_back(std::move(layout));
    }

    // occupied holds members of groups outside the step, which undo must not take. candidateKeys
    // holds the step's current members plus, from the loop below, every window the step touched.
    // live holds every window present now.
    std::set<std::string> occupied, live, candidateKeys;
    std::map<Uuid, GroupRef> replaced;  // the live groups of the step, as they are now
    for (const auto& g : groups_) {
        for (const auto& w : g->windows) (affected.contains(g->id) ? candidateKeys : occupied).insert(windowMembershipKey(*w));
        if (affected.contains(g->id)) replaced.emplace(g->id, g);
    }
    for (const auto& [key, w] : windowsByKey) live.insert(key);
    const auto restored = GroupUndoPolicy::restore(requested, live, occupied);
    std::set<std::string> restoredKeys;
    for (const auto& layout : restored) restoredKeys.insert(layout.members.begin(), layout.members.end());
    for (const auto& key : entry.affectedWindows) candidateKeys.insert(mapped(key));

    // Restored members go to their old group's frame. A touched window that is not restored, not
    // in another group and still present goes back to its own captured frame. Because group frames
    // are inserted first, emplace keeps the group frame when both apply.
    std::map<std::string, Rect> targets;
    for (const auto& layout : restored) {
        // Dereferenced unchecked: restore is assumed to return only ids taken from requested, and
        // every one of those is in beforeGroups.
        const auto* g = *std::find_if(beforeGroups.begin(), beforeGroups.end(), [&](const auto* b) { return b->id == layout.id; });
        for (const auto& key : layout.members) targets.emplace(key, g->frame);
    }
    for (const auto& [oldKey, frame] : entry.before.frames) {
        const auto key = mapped(oldKey);
        if (candidateKeys.contains(key) && !restoredKeys.contains(key) && !occupied.contains(key) && windowsByKey.contains(key))
            targets.emplace(key, frame);
    }

    for (const auto& id : affected) endGroupJoinProtection(id);
    // On failure no group has changed yet and the entry is not popped, so the same undo can be
    // tried again.
    if (!moveAllOrRollBack(targets, windowsByKey)) {
        setStatus(L10n::text("Could not restore window positions. Undo remains available."));
        return;
    }

    // The groups of the step end; those that existed before come back as they were.
    for (const auto& [id, g] : replaced) endGroup(g, GroupEnd::waiting);
    std::vector<GroupRef> rebuilt;
    std::vector<const GroupUndoSnapshot::Group*> ordered = beforeGroups;
    // Sorted by captured index so that each clamped insertion lands where it was: with groups
    // captured at 1 and 3, inserting at 1 first leaves index 3 correct for the second.
    std::sort(ordered.begin(), ordered.end(), [](const auto* a, const auto* b) { return a->index < b->index; });
    for (const auto* g : ordered) {
        // The old restoration state is cleared here and remembered again below only where waiting
        // members remain.
        restorationState_.remove(g->id);
        auto layout = std::find_if(restored.begin(), restored.end(), [&](const UndoGroupLayout& l) { return l.id == g->id; });
        if (layout == restored.end()) {
            // Nothing of it is back; members still waiting for their windows keep the saved group.
            if (g->waiting.empty() || !g->saved) {
                deleteSavedGroup(g->id);
                continue;
            }
            auto record = *g->saved;
            record.members = g->waiting;
            restorationState_.remember(g->waiting, g->id);
            placeSavedRecord(std::move(record), g->savedIndex);
            continue;
        }
        std::vector<WindowRef> members;
        for (const auto& key : layout->members) members.push_back(windowsByKey.at(key));
        // windowsByKey.at(layout->selected) assumes restore hands back a non-empty selected key
        // naming a live window.
        auto group = std::make_shared<TabGroup>(g->id, g->name, members, g->frame, windowsByKey.at(layout->selected)->id);
        auto previous = replaced.find(g->id);
        // A name given to the live group since the step is kept; otherwise the captured name is
        // used.
        group->customName = previous != replaced.end() ? previous->second->customName : g->customName;
        group->isZoomed = g->isZoomed;
        if (g->zoomRestoreFrame) groupZoomRestoreFrames_[g->id] = *g->zoomRestoreFrame;
        group->automaticMembership = g->membership;
        group->automaticMembership.remapIDs(idMap);
        group->automaticRule = g->rule;
        groups_.insert(groups_.begin() + std::ptrdiff_t(std::min(g->index, groups_.size())), group);
        restorationState_.remember(g->waiting, g->id);
        // The captured saved record comes back only when no record with that id exists now.
        if (g->saved && !savedGroup(g->id)) placeSavedRecord(*g->saved, g->savedIndex);
        rebuilt.push_back(group);
    }
    // Groups the step made are gone with it.
    for (const auto& id : affected)
        if (std::none_of(beforeGroups.begin(), beforeGroups.end(), [&](const auto* g) { return g->id == id; })) deleteSavedGroup(id);
    // Windows back in groups leave the selection; other selected windows stay selected.
    auto selection = selectedIDs_;
    for (const auto& key : restoredKeys) selection.erase(windowsByKey.at(key)->id);
    setSelectedIDs(std::move(selection));
    emit groupsChanged();
    for (const auto& group : rebuilt) {
        syncSavedGroup(group);
        syncGroupDesktop(group);
        showTabStrip(group);
    }

    // Windows let go are not collected again at once by some group's rule.
    for (const auto& key : candidateKeys) {
        if (restoredKeys.contains(key) || occupied.contains(key) || !windowsByKey.contains(key)) continue;
        for (const auto& g : groups_) g->automaticMembership.exclude(windowsByKey.at(key)->id);
    }
    // Logs, for each replaced group, those of its members just before the undo that are no longer
    // in it, along with its sorted current members.
    for (const auto& [id, previous] : replaced) {
        auto now = liveGroup(id);
        std::vector<std::string> missing;
        for (const auto& w : previous->windows)
            if (!now || !windowWithID(now->windows, w->id)) missing.push_back(w->id);
        if (missing.empty()) continue;
        auto current = now ? memberIDs(*now) : std::vector<std::string>{};
        std::sort(current.begin(), current.end());
        logLifecycle([&] {
            return "undo-grouping-remove group=" + id.toString() + " removed=" + joined(missing, ",") + " restored=" + joined(current, ",");
        });
    }

    groupingUndoHistory_.pop();
    emit groupingUndoCountChanged();

    // Focus goes to the group that was active before the step if it still exists, else to the
    // first affected group in current order, else to none.
    GroupRef focus = entry.before.activeGroupID ? liveGroup(*entry.before.activeGroupID) : nullptr;
    for (auto it = groups_.begin(); !focus && it != groups_.end(); ++it)
        if (affected.contains((*it)->id)) focus = *it;
    lastActiveGroupID_ = focus ? std::optional(focus->id) : std::nullopt;
    // Shown without an activation's own report, which would take the undo's place on the status line.
    if (auto front = focus ? windowWithID(focus->windows, focus->selectedID) : nullptr) {
        orderGroupWindows(*focus, front);
        focusAndRaise(front);
        if (tabStrips_) tabStrips_->bringToFront(focus->id);
    }
    refreshWindowBadges();
    setStatus(restoredKeys.size() < requestedKeys.size() ? L10n::text("Grouping undone; unavailable windows were skipped")
                                                         : L10n::text("Grouping undone"));
}

}  // namespace corvane
