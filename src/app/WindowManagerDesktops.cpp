// Groups on virtual desktops: a group lives where its front member is.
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
    const auto frontWindow = windowWithID(group->windows, group->selectedID);
    if (!frontWindow) return;
    std::unordered_map<std::string, int> seen;
    auto member = [&](const WindowRef& w) {
        GroupDesktopPolicy::Member m{w->id, desktop.desktop(w->element), std::nullopt};
        if (auto last = group->memberDesktops.find(w->id); last != group->memberDesktops.end()) m.lastSeen = last->second;
        if (m.desktop) seen[w->id] = *m.desktop;
        return m;
    };
    const auto front = member(frontWindow);
    std::vector<GroupDesktopPolicy::Member> others;
    for (const auto& w : group->windows)
        if (w != frontWindow) others.push_back(member(w));
    const auto transition = GroupDesktopPolicy::transition(group->desktop, front, others);
    group->memberDesktops = std::move(seen);

    for (const auto& id : transition.following)
        if (auto w = windowWithID(group->windows, id)) desktop.moveToDesktop(w->element, *transition.desktop);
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
        captureGroupingUndo();
        if (auto dissolved = leaveGroup(group, window, "desktop")) {
            setStatus(*dissolved ? L10n::text("Removed %@ and dissolved the tab group", {window->title})
                                 : L10n::text("Removed %@ from the tab group", {window->title}));
            recordGroupingUndo();
        }
        if (!liveGroup(group->id)) return;
    }
}

}  // namespace corvane
