// Groups on virtual desktops: a group lives where its front member is.
#include <algorithm>
#include <utility>

#include "WindowManager.h"
#include "core/GroupDesktopPolicy.h"
#include "core/L10n.h"

namespace corvane {

void WindowManager::syncGroupDesktops() {
    if (!trusted_) return;
    // A member leaving may end its group: walk a copy.
    for (const auto& group : std::vector<GroupRef>(groups_)) syncGroupDesktop(group);
}

void WindowManager::syncGroupDesktop(const GroupRef& group) {
    auto& desktop = platform_.windows;
    std::unordered_map<std::string, int> seen;
    std::vector<GroupDesktopPolicy::Member> members;
    for (const auto& w : group->windows) {
        GroupDesktopPolicy::Member m{w->id, desktop.desktop(w->element), std::nullopt};
        if (auto last = group->memberDesktops.find(w->id); last != group->memberDesktops.end()) m.lastSeen = last->second;
        if (m.desktop) seen[w->id] = *m.desktop;
        members.push_back(std::move(m));
    }
    // The member in front at the last look leads when it has moved since: the window manager
    // focuses another window as it sends the active one away, and that may be a member.
    auto isFront = [&](const GroupDesktopPolicy::Member& m) { return m.id == group->selectedID; };
    auto lastFront = std::find_if(members.begin(), members.end(), [&](const GroupDesktopPolicy::Member& m) {
        return m.id == group->desktopFrontID && m.lastSeen && m.desktop && *m.lastSeen != *m.desktop;
    });
    auto front = lastFront != members.end() ? lastFront : std::find_if(members.begin(), members.end(), isFront);
    if (front == members.end()) return;
    const auto frontMember = *front;
    members.erase(front);
    const auto transition = GroupDesktopPolicy::transition(group->desktop, frontMember, members);
    group->memberDesktops = std::move(seen);
    group->desktopFrontID = group->selectedID;

    for (const auto& id : transition.following)
        if (auto w = windowWithID(group->windows, id)) desktop.moveToDesktop(w->element, *transition.desktop);
    // The window manager stacks each arrival on top: the front member goes back above them. On a
    // desktop out of sight only once it is shown: xfwm4 answers a raise there by bringing the
    // window back here.
    const auto current = desktop.currentDesktop();
    if (!transition.following.empty()) {
        if (transition.desktop == current) {
            if (auto w = windowWithID(group->windows, frontMember.id)) desktop.raise(w->element);
        } else {
            group->buriedFrontID = frontMember.id;
        }
    }
    if (transition.desktop != group->desktop) {
        if (group->desktop)
            logLifecycle([&] {
                return "group-desktop group=" + group->id.toString() + " desktop=" + std::to_string(*transition.desktop);
            });
        group->desktop = transition.desktop;
        if (tabStrips_) tabStrips_->moveToDesktop(*group);
    }
    for (const auto& id : transition.leaving) {
        auto window = windowWithID(group->windows, id);
        if (!window) continue;
        const auto undoBase = captureGroupingUndo();
        if (auto dissolved = leaveGroup(group, window, "desktop")) {
            setStatus(*dissolved ? L10n::text("Removed %@ and dissolved the tab group", {window->title})
                                 : L10n::text("Removed %@ from the tab group", {window->title}));
            recordGroupingUndo(undoBase);
        }
        if (!liveGroup(group->id)) return;
    }
}

void WindowManager::uncoverBuriedFrontMembers() {
    // Heard on every change of the desktop: nothing is copied while no group waits.
    auto buried = [](const GroupRef& g) { return !g->buriedFrontID.empty(); };
    if (!trusted_ || std::none_of(groups_.begin(), groups_.end(), buried)) return;
    auto& desktop = platform_.windows;
    for (const auto& group : std::vector<GroupRef>(groups_)) {
        if (group->buriedFrontID.empty() || !group->desktop) continue;
        const auto current = desktop.currentDesktop();
        if (!current || *group->desktop != *current) continue;
        const auto front = windowWithID(group->windows, std::exchange(group->buriedFrontID, std::string()));
        if (!front) continue;
        // The window manager focused what lay on top there, a follower: the front member takes
        // the focus back. A window outside the group focused there keeps it.
        const auto active = desktop.activeWindow();
        const bool focusedHere = active && desktop.desktop(*active) == *current &&
                                 std::none_of(group->windows.begin(), group->windows.end(),
                                              [&](const WindowRef& w) { return w->element == *active; });
        showTabStrip(group);
        if (!focusedHere) activate(group->id, front->id, false);
    }
}

}  // namespace corvane
