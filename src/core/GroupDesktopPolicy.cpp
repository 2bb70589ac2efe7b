#include "GroupDesktopPolicy.h"

namespace corvane::GroupDesktopPolicy {

Transition transition(std::optional<int> groupDesktop, const Member& front, const std::vector<Member>& others) {
    if (!front.desktop) return {groupDesktop, {}, {}};
    // Only a front that went elsewhere takes the group along; one that has just joined, or is
    // still on its way to the group, comes to it.
    const bool leads = !groupDesktop || (front.lastSeen && *front.lastSeen != *front.desktop);
    const int target = leads ? *front.desktop : *groupDesktop;
    Transition result{target, {}, {}};
    // A sticky front shows the group everywhere, whatever desktop the others are on.
    if (target == allDesktops) return result;
    if (!leads && *front.desktop != target && *front.desktop != allDesktops) result.following.push_back(front.id);
    const bool frontMoved = groupDesktop != target;
    for (const auto& m : others) {
        if (!m.desktop || *m.desktop == target || *m.desktop == allDesktops) continue;
        const bool movedAlone = !frontMoved && m.lastSeen && *m.lastSeen != *m.desktop;
        (movedAlone ? result.leaving : result.following).push_back(m.id);
    }
    return result;
}

}  // namespace corvane::GroupDesktopPolicy
