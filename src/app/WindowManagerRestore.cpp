// Rebuilding saved groups when their windows are back: at once after a restart of Velmora alone
// (every window kept its number), as the windows appear after a relaunch of their applications
// (new numbers, same titles), and taking back members of a live group whose windows reopened.
// A pass looks windows up by application and waiting groups up by the applications of the free
// windows, so its cost follows the windows and the members waiting for them, not the saved groups.
#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "WindowManager.h"
#include "core/GroupRestorationPolicy.h"
#include "core/L10n.h"

namespace corvane {

SavedWindowMember WindowManager::memberRecord(const AccessibilityWindow& window) {
    return SavedWindowMember{window.windowNumber, window.bundleIdentifier, window.appName, window.title};
}

SavedWindowMember WindowManager::waitingRecord(const AccessibilityWindow& window) const {
    auto record = memberRecord(window);
    if (closedWindows_.contains(window.element)) record.windowNumber.reset();
    return record;
}

void WindowManager::restoreSavedGroupsIfPossible() {
    if (isRestoringGroups_ || savedGroups_.empty()) return;
    isRestoringGroups_ = true;

    auto grouped = groupedWindowIDs();
    std::unordered_map<std::string, std::vector<WindowRef>> freeByApplication;
    for (const auto& w : windows_)
        if (!grouped.contains(w->id)) freeByApplication[w->bundleIdentifier].push_back(w);
    // Only groups waiting for an application that has a free window can take one back.
    std::unordered_map<std::string, std::vector<SavedWindowMember>> waitingByApplication;
    std::map<std::size_t, Uuid> candidates;  // by position in savedGroups_
    for (const auto& [application, free] : freeByApplication) {
        const auto* waitingGroups = restorationState_.groupsWaitingFor(application);
        if (!waitingGroups) continue;
        auto& waiting = waitingByApplication[application];
        for (const auto& [id, count] : *waitingGroups) {
            if (auto position = savedPositions_.find(id); position != savedPositions_.end()) candidates.emplace(position->second, id);
            for (const auto& m : restorationState_.members(id))
                if (m.bundleIdentifier == application) waiting.push_back(m);
        }
    }

    // A collecting group whose windows are all gone is rebuilt from windows its rule takes.
    for (std::size_t position = 0; position < savedGroups_.size(); ++position)
        if (savedGroups_[position].collectsAutomatically() && !liveGroup(savedGroups_[position].id))
            candidates.emplace(position, savedGroups_[position].id);

    int restored = 0;
    // In saved order, so the group saved first has the first pick of look-alike windows.
    for (const auto& [position, id] : candidates) {
        const auto* record = savedGroup(id);
        if (!record) continue;
        const SavedTabGroup saved = *record;  // the record is replaced below
        const auto pending = restorationState_.members(saved.id);  // restoring changes the list
        const auto live = liveGroup(saved.id);
        const bool collecting = saved.collectsAutomatically() && !live;
        if (pending.empty() && !collecting) continue;

        using Match = std::pair<SavedWindowMember, WindowRef>;
        std::vector<Match> matches;
        for (const auto& member : pending) {
            auto free = freeByApplication.find(member.bundleIdentifier);
            if (free == freeByApplication.end()) continue;
            std::vector<WindowRef> windows;
            std::vector<GroupRestorationPolicy::Candidate> candidates;
            for (const auto& w : free->second) {
                if (grouped.contains(w->id) ||
                    std::any_of(matches.begin(), matches.end(), [&](const Match& m) { return m.second == w; }))
                    continue;
                windows.push_back(w);
                candidates.push_back({w->id, w->bundleIdentifier, w->title, w->windowNumber});
            }
            if (auto found = GroupRestorationPolicy::candidateIndex(member, candidates, waitingByApplication[member.bundleIdentifier]))
                matches.emplace_back(member, windows[*found]);
        }

        std::set<std::string> collected;
        if (collecting) {
            std::vector<WindowRef> free;
            std::vector<GroupRestorationPolicy::Candidate> freeCandidates;
            for (const auto& w : windows_) {
                if (grouped.contains(w->id) ||
                    std::any_of(matches.begin(), matches.end(), [&](const Match& m) { return m.second == w; }))
                    continue;
                free.push_back(w);
                freeCandidates.push_back({w->id, w->bundleIdentifier, w->title, w->windowNumber});
            }
            std::vector<SavedWindowMember> allWaiting;
            for (const auto& [application, waiting] : waitingByApplication) allWaiting.insert(allWaiting.end(), waiting.begin(), waiting.end());
            const auto reserved = GroupRestorationPolicy::reservedIDs(freeCandidates, allWaiting);
            const auto rule = saved.ruleOrDefault();
            for (const auto& w : free) {
                if (reserved.contains(w->id) || !rule.matches(w->bundleIdentifier, w->title)) continue;
                matches.emplace_back(memberRecord(*w), w);
                collected.insert(w->id);
            }
        }

        const bool automatic = saved.collectsAutomatically();
        auto enough = [&](std::size_t count) {
            return GroupRestorationPolicy::canRestore(int(count), int(saved.members.size()), live != nullptr, automatic);
        };
        if (!enough(matches.size())) continue;
        const Rect frame = live ? live->frame : saved.frame();
        std::vector<Match> moved;
        for (const auto& match : matches)
            if (move(match.second, frame)) moved.push_back(match);
        // Windows that did move stay where they are; their members wait for a later pass.
        if (!enough(moved.size())) continue;

        std::vector<WindowRef> windows;
        std::vector<SavedWindowMember> members;
        for (const auto& [member, window] : moved) {
            windows.push_back(window);
            members.push_back(member);
        }
        auto remembered = std::find_if(moved.begin(), moved.end(), [&](const Match& m) { return saved.selectedMember == m.first; });
        const WindowRef front = remembered == moved.end() ? moved.front().second : remembered->second;

        GroupRef group = live;
        if (live) {
            live->windows.insert(live->windows.end(), windows.begin(), windows.end());
        } else {
            group = std::make_shared<TabGroup>(saved.id, saved.name, windows, frame, front->id);
            group->customName = saved.customName;
            group->automaticMembership.isEnabled = automatic;
            group->automaticRule = saved.ruleOrDefault();
            groups_.push_back(group);
        }
        const auto automaticMembers = saved.automaticMembers.value_or(std::vector<SavedWindowMember>{});
        for (const auto& [member, window] : moved)
            if (collected.contains(window->id) ||
                std::find(automaticMembers.begin(), automaticMembers.end(), member) != automaticMembers.end())
                group->automaticMembership.recordAutomatic(window->id);
        group->windows = sortedByApplicationPriority(group->windows);
        emit groupsChanged();

        restorationState_.didRestore(members, saved.id);
        auto selected = selectedIDs_;
        for (const auto& [member, window] : moved) {
            grouped.insert(window->id);
            selected.erase(window->id);
            auto& waiting = waitingByApplication[member.bundleIdentifier];
            if (auto it = std::find(waiting.begin(), waiting.end(), member); it != waiting.end()) waiting.erase(it);
        }
        setSelectedIDs(std::move(selected));

        logLifecycleGroup("restore", *group);
        if (live) {
            redrawTabStrip(group);
        } else {
            // A group on a desktop out of sight comes forward, with a new strip, when that desktop
            // is shown: asking for its window now would take the person there (openbox, fluxbox)
            // or pull the window here (xfwm4), and fluxbox iconified a strip made out of sight.
            const auto where = platform_.windows.desktop(front->element);
            const auto current = platform_.windows.currentDesktop();
            if (where && current && *where >= 0 && *where != *current) {
                group->buriedFrontID = front->id;
            } else {
                showTabStrip(group);
                activate(group->id, front->id, true);
            }
        }
        if (auto* record = savedGroup(saved.id)) *record = snapshotIncludingPending(*group);
        emit savedGroupsChanged();
        ++restored;
    }

    refreshWindowBadges();
    if (restored > 0) {
        scheduleGroupsSave();
        setStatus(L10n::text("Restored %@ saved tab group(s)", {std::to_string(restored)}));
    }
    isRestoringGroups_ = false;
}

}  // namespace corvane
