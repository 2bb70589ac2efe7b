#include "GroupDesktopPolicy.h"

namespace corvane::GroupDesktopPolicy {

Transition transition(std::optional<int> groupDesktop, const Member& front, const std::vector<Member>& others) {
    if (!front.desktop) return {groupDesktop, {}, {}};
    // A front that has just joined comes to the group rather than taking it away.
    const bool newcomer = groupDesktop && !front.lastSeen;
    const int target = newcomer ? *groupDesktop : *front.desktop;
    Transition result{target, {}, {}};
    // A sticky front shows the group everywhere, whatever desktop the others are on.
    if (target == allDesktops) return result;
    if (newcomer && *front.desktop != target && *front.desktop != allDesktops) result.following.push_back(front.id);
    const bool frontMoved = groupDesktop != target;
    for (const auto& m : others) {
        if (!m.desktop || *m.desktop == target || *m.desktop == allDesktops) continue;
        const bool movedAlone = !frontMoved && m.lastSeen && *m.lastSeen != *m.desktop;
        (movedAlone ? result.leaving : result.following).push_back(m.id);
    }
    return result;
}

}  // namespace corvane::GroupDesktopPolicy
