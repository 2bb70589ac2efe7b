// Keeping each group's saved record, and the file, in step with the live group.
#include <algorithm>

#include "WindowManager.h"
#include "core/GroupNamePolicy.h"
#include "core/GroupZoomPolicy.h"
#include "core/JoinedText.h"
#include "core/L10n.h"
#include "core/SavedGroupFramePolicy.h"
#include "persistence/ApplicationFolders.h"
#include "persistence/GroupPersistence.h"
#include "persistence/LifecycleDiagnosticLogger.h"

namespace corvane {

namespace {
// Each title change of a group restarts its own timer of this length, so a run of title changes
// updates the saved record once, this long after the last one.
constexpr Seconds titlePersistenceDelay{0.75};
// Saved once changes pause this long, off the path of the operation: a burst of clicks is one write.
constexpr Seconds groupsSaveQuiet{0.3};
// A stream of changes that never pauses is still saved this soon after its first change.
constexpr Seconds groupsSaveLimit{2};

// Keeps the window number together with application, application name and title, so a restore can
// match a window by number first and by title after a relaunch.
SavedWindowMember savedMember(const AccessibilityWindow& w) {
    return SavedWindowMember{w.windowNumber, w.bundleIdentifier, w.appName, w.title};
}
}  // namespace

// Goes through savedPositions_ rather than scanning the records. The pointer aims into
// savedGroups_, so a push_back or erase on that vector can leave it dangling. Returns null for a
// group that has no saved record.
SavedTabGroup* WindowManager::savedGroup(const Uuid& id) {
    auto found = savedPositions_.find(id);
    return found == savedPositions_.end() ? nullptr : &savedGroups_[found->second];
}

const SavedTabGroup* WindowManager::savedGroup(const Uuid& id) const {
    auto found = savedPositions_.find(id);
    return found == savedPositions_.end() ? nullptr : &savedGroups_[found->second];
}

// Must run after any erase from savedGroups_, because every record after the erased one moves down
// a position. syncSavedGroup keeps the map in step by hand when it appends.
void WindowManager::indexSavedGroups() {
    savedPositions_.clear();
    for (std::size_t i = 0; i < savedGroups_.size(); ++i) savedPositions_[savedGroups_[i].id] = i;
}

// Each screen gives one area: the maximized content frame of its visible area, less the height
// kept for a strip there. SavedGroupFramePolicy::usable then fits every saved frame into those
// areas, and the result overwrites the record's x, y, width and height.
void WindowManager::fitSavedFramesToScreens() {
    std::vector<Rect> areas;
    for (const auto& s : platform_.screens.screens())
        areas.push_back(GroupZoomPolicy::maximizedContentFrame(axVisibleFrame(s), stripReservedHeight(s.visibleFrame.origin)));
    for (auto& saved : savedGroups_) {
        const Rect usable = SavedGroupFramePolicy::usable(saved.frame(), areas);
        saved.x = usable.minX();
        saved.y = usable.minY();
        saved.width = usable.width();
        saved.height = usable.height();
    }
}

// Only live windows appear here, in group order. A window goes into automaticMembers only if its
// id was recorded as automatic. selectedMember is the first window whose id equals selectedID and
// stays empty if none does.
SavedTabGroup WindowManager::savedRecord(const TabGroup& group) {
    SavedTabGroup record;
    record.id = group.id;
    record.name = groupName(group);
    record.customName = group.customName;
    std::vector<SavedWindowMember> automaticMembers;
    for (const auto& w : group.windows) {
        record.members.push_back(savedMember(*w));
        if (group.automaticMembership.automaticIDs.contains(w->id)) automaticMembers.push_back(savedMember(*w));
        if (!record.selectedMember && w->id == group.selectedID) record.selectedMember = savedMember(*w);
    }
    record.automaticallyIncludesUngroupedWindows = group.automaticMembership.isEnabled;
    record.automaticMembers = std::move(automaticMembers);
    record.automaticRule = group.automaticRule;
    record.x = group.frame.minX();
    record.y = group.frame.minY();
    record.width = group.frame.width();
    record.height = group.frame.height();
    return record;
}

// savedRecord alone would drop members whose windows are gone. snapshotMembers merges the awaited
// ones back into the member list. Their automatic flags and the selection come from the old
// record. Example: old record has automatic member M and M selected; M's window closes and M
// waits. The new record still lists M as automatic and selected, so a restore marks it automatic
// again and brings it to the front.
SavedTabGroup WindowManager::snapshotIncludingPending(const TabGroup& group) const {
    auto record = savedRecord(group);
    const auto& pending = restorationState_.members(group.id);
    record.members = restorationState_.snapshotMembers(record.members, group.id);
    if (const auto* old = savedGroup(group.id)) {
        auto isPending = [&](const SavedWindowMember& m) { return std::find(pending.begin(), pending.end(), m) != pending.end(); };
        auto automatic = record.automaticMembers.value_or(std::vector<SavedWindowMember>{});
        for (const auto& m : old->automaticMembers.value_or(std::vector<SavedWindowMember>{}))
            if (isPending(m)) automatic.push_back(m);
        record.automaticMembers = std::move(automatic);
        // The member in front before its window vanished stays in front when the group comes back.
        if (old->selectedMember && isPending(*old->selectedMember)) record.selectedMember = old->selectedMember;
    }
    return record;
}

// The window order is fixed and announced even during a restore. Only the record is skipped then,
// since the restore pass writes the record itself once the group is rebuilt.
void WindowManager::syncSavedGroup(const GroupRef& group) {
    auto sorted = sortedByApplicationPriority(group->windows);
    if (sorted != group->windows) {
        group->windows = std::move(sorted);
        emit groupsChanged();
    }
    if (isRestoringGroups_) return;

    auto record = snapshotIncludingPending(*group);
    if (auto* old = savedGroup(group->id)) {
        // An equal record neither emits nor schedules a write, so repeated syncs of an unchanged
        // group cost no disk work.
        if (*old == record) return;
        auto removed = savedMembersNoLongerPresent(old->members, record.members);
        if (!removed.empty()) {
            logLifecycle([&] {
                return "persist-members-removed group=" + group->id.toString() + " removed=[" + lifecycleSavedMemberList(removed) +
                       "] liveIDs=" + joined(group->windows, ",", &AccessibilityWindow::id) +
                       " pendingCount=" + std::to_string(restorationState_.members(group->id).size());
            });
        }
        *old = std::move(record);
    } else {
        // The size before the push_back is the index the new record is about to occupy.
        savedPositions_[record.id] = savedGroups_.size();
        savedGroups_.push_back(std::move(record));
    }
    emit savedGroupsChanged();
    scheduleGroupsSave();
}

// The group's waiting members are removed first, so no later restoration pass can rebuild it. The
// positions are reindexed only when a record was actually erased. A save is scheduled even when
// the group had no record.
void WindowManager::deleteSavedGroup(const Uuid& groupID) {
    restorationState_.remove(groupID);
    if (std::erase_if(savedGroups_, [&](const SavedTabGroup& s) { return s.id == groupID; }) > 0) indexSavedGroups();
    emit savedGroupsChanged();
    scheduleGroupsSave();
}

// The delay is the quiet time, cut short so the write lands no later than the limit after the
// first change. Example: first change at t=0 waits 0.3 s. Changes every 0.2 s keep restarting it;
// a change at t=1.8 waits clamp(0.2, 0, 0.3) = 0.2 s. Any change after t=2 saves at once.
// firstChange carries over from the pending save until that save runs.
void WindowManager::scheduleGroupsSave() {
    const Seconds now = platform_.scheduler.now();
    if (pendingGroupsSave_) tasks_.cancel(pendingGroupsSave_->task);
    const Seconds firstChange = pendingGroupsSave_ ? pendingGroupsSave_->firstChange : now;
    const Seconds delay = std::clamp(groupsSaveLimit - (now - firstChange), Seconds(0), groupsSaveQuiet);
    pendingGroupsSave_ = PendingGroupsSave{tasks_.after(delay, [this] {
                                               // Cleared before writing, so a change made during
                                               // the write starts a new window with its own first
                                               // change.
                                               pendingGroupsSave_.reset();
                                               saveGroupsFile();
                                           }),
                                           firstChange};
}

// Writes at once if a save is waiting; does nothing if none is.
void WindowManager::savePendingGroups() {
    if (!pendingGroupsSave_) return;
    tasks_.cancel(pendingGroupsSave_->task);
    pendingGroupsSave_.reset();
    saveGroupsFile();
}

// Without a groups file path nothing is written and no failure is noted. The replacing mode
// switches to ownSave after the first successful save of this run, and groupsFileSaved_ never goes
// back to false. A successful save passes nullopt to noteSaveFailure for the groups file.
void WindowManager::saveGroupsFile() {
    auto file = groupsFile(platform_.folders);
    if (!file) return;
    // The records stay in memory, so the next change saves them all again.
    auto saved = GroupPersistence::save(savedGroups_, *file, unreadableSavedGroups_,
                                        groupsFileSaved_ ? GroupPersistence::Replacing::ownSave : GroupPersistence::Replacing::found);
    groupsFileSaved_ = groupsFileSaved_ || bool(saved);
    noteSaveFailure(SavedFile::groups,
                    saved ? std::nullopt : std::optional(L10n::text("Could not save tab groups: %@", {*saved.failure})));
}

// One timer per group id: a newer change cancels the waiting one.
void WindowManager::scheduleTitlePersistence(const TabGroup& group) {
    const Uuid id = group.id;
    if (auto pending = pendingTitlePersistence_.find(id); pending != pendingTitlePersistence_.end())
        tasks_.cancel(pending->second);
    pendingTitlePersistence_[id] = tasks_.after(titlePersistenceDelay, [this, id] {
        pendingTitlePersistence_.erase(id);
        // A group closed while the timer ran is skipped.
        if (auto live = liveGroup(id)) syncSavedGroup(live);
    });
}

// Groups come back in saved order, each as its live group when one exists. Otherwise a placeholder
// is built with no windows, an empty selected id and the saved name, frame and rule; it is not
// added to groups_. Live groups without a saved record follow, in groups_ order.
std::vector<GroupRef> WindowManager::managementGroups() const {
    std::vector<GroupRef> result;
    for (const auto& saved : savedGroups_) {
        if (auto live = liveGroup(saved.id)) {
            result.push_back(live);
            continue;
        }
        auto placeholder = std::make_shared<TabGroup>(saved.id, saved.name, std::vector<WindowRef>{}, saved.frame(), "");
        placeholder->customName = saved.customName;
        placeholder->automaticMembership.isEnabled = saved.collectsAutomatically();
        placeholder->automaticRule = saved.ruleOrDefault();
        result.push_back(std::move(placeholder));
    }
    for (const auto& g : groups_)
        if (!savedGroup(g->id))
            result.push_back(g);
    return result;
}

bool WindowManager::isRestorationPending() const {
    // A waiting member can only be matched by a window of its application, so groups waiting for
    // applications that have no window cost nothing here, however many there are.
    if (restorationState_.waitingByKey.empty()) return false;
    // The cost follows the number of windows, each costing one lookup.
    return std::any_of(windows_.begin(), windows_.end(),
                       [&](const WindowRef& w) { return restorationState_.groupsWaitingFor(w->bundleIdentifier) != nullptr; });
}

}  // namespace corvane
