#include "GroupDesktopPolicy.h"

namespace corvane::GroupDesktopPolicy {

Transition transition(std::optional<int> groupDesktop, const Member& front, const std::vector<Member>& others) {
    if (!front.desktop) return {groupDesktop, {}, {}};
    Transition result{front.desktop, {}, {}};
    // A sticky front shows the group everywhere, whatever desktop the others are on.
    if (*front.desktop == allDesktops) return result;
    const bool frontMoved = groupDesktop != front.desktop;
    for (const auto& m : others) {
        if (!m.desktop || *m.desktop == *front.desktop || *m.desktop == allDesktops) continue;
        const bool movedAlone = !frontMoved && m.lastSeen && *m.lastSeen != *m.desktop;
        (movedAlone ? result.leaving : result.following).push_back(m.id);
    }
    return result;
}

}  // namespace corvane::GroupDesktopPolicy
