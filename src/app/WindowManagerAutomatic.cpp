// Groups that collect ungrouped windows by their rule, and switching that on and off.
#include <algorithm>
#include <map>

#include "WindowManager.h"
#include "core/GroupRestorationPolicy.h"
#include "core/JoinedText.h"
#include "core/L10n.h"

namespace corvane {

// Groups are visited in groups_ order, and each window taken is added to the sets at once. So when
// a window matches several rules, the earliest group with automatic membership on takes it.
void WindowManager::reconcileAutomaticGroupMembers() {
    if (!trusted_) return;
    if (std::none_of(groups_.begin(), groups_.end(), [](const GroupRef& g) { return g->automaticMembership.isEnabled; }))
        return;
    // A window is passed over if a group already holds either its id or its membership key.
    auto memberKeys = groupedMembershipKeys(nullptr);
    auto memberIDs = groupedWindowIDs();

    // Windows a saved group waits for stay free for it; only their applications' waiting members matter.
    std::vector<GroupRestorationPolicy::Candidate> free;
    // emplace keeps the first entry for a position. A group waiting for the applications of
    // several free windows therefore adds its members only once.
    std::map<std::size_t, Uuid> waitingGroups;  // by saved position: the first saved group has the first claim
    for (const auto& w : windows_) {
        if (memberIDs.contains(w->id)) continue;
        free.push_back({w->id, w->bundleIdentifier, w->title, w->windowNumber});
        // Only groups that have a saved position are considered; others waiting for this
        // application are ignored here.
        if (const auto* groups = restorationState_.groupsWaitingFor(w->bundleIdentifier))
            for (const auto& [id, count] : *groups)
                if (auto position = savedPositions_.find(id); position != savedPositions_.end()) waitingGroups.emplace(position->second, id);
    }
    std::vector<SavedWindowMember> waiting;
    for (const auto& [position, id] : waitingGroups) {
        const auto& members = restorationState_.members(id);
        waiting.insert(waiting.end(), members.begin(), members.end());
    }
    // Windows the policy sets aside for the waiting members are skipped by every group below.
    const auto reserved = GroupRestorationPolicy::reservedIDs(free, waiting);

    for (const auto& group : groups_) {
        if (!group->automaticMembership.isEnabled) continue;
        std::vector<WindowRef> candidates;
        std::vector<std::string> candidateIDs;
        for (const auto& w : windows_) {
            if (memberIDs.contains(w->id) || memberKeys.contains(windowMembershipKey(*w)) || reserved.contains(w->id) ||
                !group->automaticRule.matches(w->bundleIdentifier, w->title))
                continue;
            candidates.push_back(w);
            candidateIDs.push_back(w->id);
        }
        // The policy picks which candidates join. The loop below still adds them in windows_
        // order, not in the order of additions.
        const auto additions = group->automaticMembership.additions(candidateIDs, memberIDs);
        std::vector<WindowRef> added;
        for (const auto& w : candidates) {
            if (std::find(additions.begin(), additions.end(), w->id) == additions.end()) continue;
            // One that cannot move now is offered again by the next pass.
            if (!move(w, group->frame)) continue;
            // Recorded as automatic, unlike the manual members kept by disable.
            group->windows.push_back(w);
            group->automaticMembership.recordAutomatic(w->id);
            // Updating both sets stops later groups in this same pass from taking the window.
            memberKeys.insert(windowMembershipKey(*w));
            memberIDs.insert(w->id);
            added.push_back(w);
        }
        if (added.empty()) continue;
        // Added windows leave the selection, as they would when dropped onto a group by hand.
        auto selected = selectedIDs_;
        for (const auto& w : added) selected.erase(w->id);
        setSelectedIDs(std::move(selected));
        logLifecycle([&] {
            return "automatic-membership-add group=" + group->id.toString() + " added=" + joined(added, ",", &AccessibilityWindow::id);
        });
        // Only the last window added is passed as the expected joiner for the group's frame.
        expectGroupJoinFrame(group->frame, group->id, added.back());
        syncSavedGroup(group);
        emit groupsChanged();
        syncGroupDesktop(group);
        redrawTabStrip(group);
        refreshWindowBadges();
    }
}

// For a group that exists only as saved, just the flag is stored. Enabling it then reloads the
// window list and tries restoration, so the rule can act once the group comes back. An unknown id
// changes nothing.
void WindowManager::setAutomaticallyIncludesUngroupedWindows(bool enabled, const Uuid& groupID) {
    auto group = liveGroup(groupID);
    if (!group) {
        auto* saved = savedGroup(groupID);
        if (!saved) return;
        saved->automaticallyIncludesUngroupedWindows = enabled;
        emit savedGroupsChanged();
        scheduleGroupsSave();
        if (enabled) {
            reloadWindowListPreservingSelection();
            restoreSavedGroupsIfPossible();
        }
        return;
    }

    // The grouping undo history is cleared before membership changes this way.
    clearGroupingUndo();
    std::string text;
    if (enabled) {
        group->automaticMembership.isEnabled = true;
        reloadWindowListPreservingSelection();
        reconcileAutomaticGroupMembers();
        text = L10n::text("Automatically adding ungrouped windows");
    } else {
        // disable returns the ids kept as manual members, and every other member is moved out. For
        // example, members [a, b, c] with manual [b] keep b, and a and c go to detached frames.
        const auto manualIDs = group->automaticMembership.disable(memberIDs(*group));
        std::vector<WindowRef> kept, removed;
        for (const auto& w : group->windows)
            (std::find(manualIDs.begin(), manualIDs.end(), w->id) != manualIDs.end() ? kept : removed).push_back(w);
        if (!removed.empty())
            logLifecycle([&] {
                return "automatic-membership-disabled-remove group=" + groupID.toString() +
                       " removed=" + joined(removed, ",", &AccessibilityWindow::id);
            });
        // Join protection ends before the members change and windows are moved.
        endGroupJoinProtection(groupID);
        group->windows = kept;
        for (const auto& w : removed) move(w, detachedFrame(w, std::nullopt));
        // A group with no manual members left is closed instead of being kept empty.
        if (kept.empty()) {
            logLifecycleGroup("automatic-membership-disabled-empty", *group);
            closeGroup(groupID, false);
            return;
        }
        // If the selected tab was removed, the first kept member becomes selected, and the strip
        // and focus follow it.
        if (!windowWithID(kept, group->selectedID)) {
            group->selectedID = kept.front()->id;
            if (tabStrips_) tabStrips_->select(group->selectedID, groupID);
            activate(groupID, group->selectedID, false);
        }
        text = L10n::text("Automatic inclusion disabled; keeping manual members only");
    }
    syncSavedGroup(group);
    emit groupsChanged();
    redrawTabStrip(group);
    refreshWindowBadges();
    setStatus(text);
}

// The rule is stored on the live group if there is one, otherwise on the saved group. For an
// unknown id, the call returns before the flag is touched. Both paths then go through the flag
// setter, so enabling reconciles at once with the new rule.
void WindowManager::updateAutomaticRule(const AutomaticGroupRule& rule, bool enabled, const Uuid& groupID) {
    if (auto group = liveGroup(groupID)) {
        group->automaticRule = rule;
    } else if (auto* saved = savedGroup(groupID)) {
        saved->automaticRule = rule;
        emit savedGroupsChanged();
    } else {
        return;
    }
    setAutomaticallyIncludesUngroupedWindows(enabled, groupID);
}

}  // namespace corvane
