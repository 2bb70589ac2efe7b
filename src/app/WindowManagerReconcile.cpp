// Members whose windows closed, or whose application ended, leave their groups without a word;
// the group keeps them on its waiting list, so it takes the windows back if they return. Windows
// closed through Velmora leave here too, once they are really gone, and are not waited for. Also
// keeps the titles of members and listed windows current.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "WindowManager.h"
#include "core/GroupWindowLifecyclePolicy.h"
#include "core/GroupWindowLivenessPolicy.h"
#include "core/JoinedText.h"
#include "core/L10n.h"
#include "core/WindowTitlePolicy.h"

namespace corvane {

namespace {
// What one pass knows of a member's process; absent facts could not be determined.
struct ProcessFacts {
    std::optional<bool> applicationRunning;
    std::optional<bool> processRunning;
    std::optional<std::vector<WindowElement>> windows;
};

struct MemberFacts {
    const AccessibilityWindow* window;
    const ProcessFacts* process;
    std::optional<bool> listed;
    bool live;
};

std::string fact(std::optional<bool> value, const char* absent) { return value ? (*value ? "true" : "false") : absent; }

std::string detail(const MemberFacts& m, const std::set<std::uint32_t>& observable) {
    const auto& w = *m.window;
    const std::string number = w.windowNumber ? std::to_string(*w.windowNumber) : "nil";
    const std::string server = !w.windowNumber ? "unavailable" : observable.contains(*w.windowNumber) ? "present" : "missing";
    return "id=" + w.id + ",bundle=" + w.bundleIdentifier + ",pid=" + std::to_string(w.pid) +
           ",running=" + fact(m.process->applicationRunning, "unknown") + ",process=" + fact(m.process->processRunning, "unknown") +
           ",ax=" + fact(m.listed, "unavailable") + ",windowNumber=" + number + ",windowServer=" + server +
           ",live=" + (m.live ? "true" : "false");
}

}  // namespace

void WindowManager::forgetClosedWindows() {
    if (closedWindows_.empty()) return;
    std::set<std::string> ids;
    auto note = [&](const WindowRef& w) {
        if (closedWindows_.contains(w->element)) ids.insert(w->id);
    };
    for (const auto& w : windows_) note(w);
    for (const auto& group : groups_)
        for (const auto& w : group->windows) note(w);
    for (const auto& id : ids) {
        pendingWindowSizes_.erase(id);
        unsettledWindowFrames_.erase(id);
        halfwayMaximizeFrames_.erase(id);
        pendingStagedWindowMoves_.erase(id);
        windowLayoutRestoreFrames_.erase(id);
    }
    auto selected = selectedIDs_;
    for (const auto& id : ids) selected.erase(id);
    setSelectedIDs(std::move(selected));
}

void WindowManager::reconcileClosedGroupWindows() {
    if (!trusted_ || groups_.empty()) return;
    const auto observable = observableWindowNumbers();

    // Each process is probed once per pass, however many of its windows are grouped.
    std::unordered_map<std::int32_t, ProcessFacts> facts;
    std::unordered_map<std::int32_t, bool> running;
    for (const auto& app : platform_.workspace.runningApplications()) running[app.pid] = !app.isTerminated;
    for (const auto& group : groups_) {
        for (const auto& w : group->windows) {
            auto [entry, fresh] = facts.try_emplace(w->pid);
            if (!fresh) continue;
            auto& f = entry->second;
            if (auto r = running.find(w->pid); r != running.end()) f.applicationRunning = r->second;
            switch (platform_.workspace.processState(w->pid)) {
                case ProcessState::alive: f.processRunning = true; break;
                case ProcessState::gone: f.processRunning = false; break;
                case ProcessState::unknown: break;
            }
            if (f.applicationRunning != false) f.windows = platform_.windows.windows(w->pid);
        }
    }

    bool anyRemoved = false;
    for (const auto& group : std::vector<GroupRef>(groups_)) {
        std::vector<MemberFacts> members;
        std::vector<std::string> ids;
        std::set<std::string> liveIDs;
        for (const auto& w : group->windows) {
            const auto& f = facts.at(w->pid);
            std::optional<bool> listed;
            if (f.windows) listed = std::find(f.windows->begin(), f.windows->end(), w->element) != f.windows->end();
            // A closed window's element and number may already belong to another window.
            const bool live = !closedWindows_.contains(w->element) &&
                              GroupWindowLivenessPolicy::isLive(listed, f.applicationRunning, f.processRunning, w->windowNumber, observable);
            members.push_back({w.get(), &f, listed, live});
            ids.push_back(w->id);
            if (live) liveIDs.insert(w->id);
        }
        std::erase_if(group->closeRequestedIDs, [&](const std::string& id) { return !windowWithID(group->windows, id); });
        const auto result = GroupWindowLifecyclePolicy::reconcile(ids, group->selectedID, liveIDs);
        if (result.removedIDs.empty()) continue;
        anyRemoved = true;
        logLifecycle([&] {
            std::vector<std::string> details;
            for (const auto& m : members) details.push_back(detail(m, observable));
            return "reconcile-change group=" + group->id.toString() + " removed=" + joined(result.removedIDs, ",") +
                   " survivors=" + joined(result.memberIDs, ",") + " observableWindowCount=" + std::to_string(observable.size()) +
                   " members=[" + joined(details, "; ") + "]";
        });

        const std::set<std::string> removed(result.removedIDs.begin(), result.removedIDs.end());
        // A listed window that carries a closed member's element now is another window, read afresh.
        auto listedAfter = windows_;
        if (std::erase_if(listedAfter, [&](const WindowRef& w) {
                if (!removed.contains(w->id)) return false;
                const auto& now = facts.at(w->pid).windows;
                return !now || std::find(now->begin(), now->end(), w->element) == now->end();
            }) > 0)
            setWindows(std::move(listedAfter));
        auto selected = selectedIDs_;
        for (const auto& id : removed) selected.erase(id);
        setSelectedIDs(std::move(selected));

        // Windows the user had Velmora close are gone for good: nothing waits for them, and a
        // group they leave with too few members is over, as the user meant.
        std::set<std::string> closedOnRequest;
        std::string closedTitle;
        for (const auto& id : result.removedIDs)
            if (group->closeRequestedIDs.erase(id) > 0) {
                closedOnRequest.insert(id);
                closedTitle = windowWithID(group->windows, id)->title;
            }

        if (result.selectedID) {
            std::vector<SavedWindowMember> lost;
            for (const auto& id : result.removedIDs)
                if (!closedOnRequest.contains(id)) lost.push_back(waitingRecord(*windowWithID(group->windows, id)));
            restorationState_.remember(lost, group->id);
            const bool selectedClosed = closedOnRequest.contains(group->selectedID);
            std::vector<WindowRef> survivors;
            for (const auto& id : result.memberIDs) survivors.push_back(windowWithID(group->windows, id));
            group->windows = std::move(survivors);
            group->selectedID = *result.selectedID;
            emit groupsChanged();
            redrawTabStrip(group);
            if (tabStrips_) tabStrips_->select(group->selectedID, group->id);
            syncSavedGroup(group);
            if (closedOnRequest.empty()) continue;
            // The tab that took the closed one's place comes forward, as its click would.
            if (selectedClosed) activate(group->id, group->selectedID, false);
            setStatus(L10n::text("Closed %@ and removed its tab", {closedTitle}));
        } else if (!closedOnRequest.empty()) {
            logLifecycleGroup("close-dissolve", *group);
            endGroup(group, GroupEnd::forgotten);
            if (group->closeAllRequested)
                setStatus(liveIDs.empty() ? L10n::text("Closed tab group and all %@ windows", {std::to_string(result.removedIDs.size())})
                                          : L10n::text("Closed tab group; %@ window(s) could not be closed",
                                                       {std::to_string(liveIDs.size())}));
            else
                setStatus(liveIDs.size() == 1 ? L10n::text("Closed %@ and dissolved the tab group", {closedTitle})
                                              : L10n::text("Closed the last window and removed the tab group"));
        } else {
            logLifecycleGroup("reconcile-dissolve", *group);
            endGroup(group, GroupEnd::waiting);
            // Every member waits, in tab order, so the group comes back as it was. Its saved
            // record stays untouched for the same reason.
            std::vector<SavedWindowMember> waiting;
            std::unordered_set<std::string> seen;
            for (const auto& w : group->windows)
                if (seen.insert(w->id).second) waiting.push_back(waitingRecord(*w));
            restorationState_.remember(waiting, group->id);
        }
    }
    if (anyRemoved) refreshWindowBadges();
}

void WindowManager::refreshGroupWindowTitles() {
    // Members and listed windows may share a record or hold two for one window: each window's
    // title is read once a pass, and a record retitled once counts as changed wherever it is held.
    std::unordered_map<WindowElement, std::optional<std::string>> observed;
    std::unordered_set<const AccessibilityWindow*> retitled;
    auto refresh = [&](AccessibilityWindow& w) {
        if (retitled.contains(&w)) return true;
        auto [entry, fresh] = observed.try_emplace(w.element);
        if (fresh) entry->second = platform_.windows.title(w.element);
        auto title = WindowTitlePolicy::updatedTitle(w.title, entry->second, w.bundleIdentifier);
        if (!title) return false;
        w.title = std::move(*title);
        retitled.insert(&w);
        return true;
    };

    bool anyGroupChanged = false;
    for (const auto& group : groups_) {
        bool changed = false;
        for (const auto& w : group->windows) changed = refresh(*w) || changed;
        if (!changed) continue;
        anyGroupChanged = true;
        redrawTabStrip(group);
        scheduleTitlePersistence(*group);
    }
    if (anyGroupChanged) emit groupsChanged();

    bool listChanged = false;
    for (const auto& w : windows_) listChanged = refresh(*w) || listChanged;
    if (listChanged) emit windowsChanged();
}

}  // namespace corvane
