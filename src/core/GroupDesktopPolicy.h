#pragma once
// A group lives on one virtual desktop, its front member's. When the front member goes to another
// desktop the group follows it; a back member that goes elsewhere on its own leaves the group.
// Windows on every desktop (sticky) may belong to any group.
#include <optional>
#include <string>
#include <vector>

namespace corvane::GroupDesktopPolicy {

inline constexpr int allDesktops = -1;

struct Member {
    std::string id;
    std::optional<int> desktop;   // as read now; unknown members are left alone
    std::optional<int> lastSeen;  // as read at the previous pass; none for a member that just joined
};

struct Transition {
    std::optional<int> desktop;          // the group's desktop from now on
    std::vector<std::string> following;  // back members to move to `desktop`
    std::vector<std::string> leaving;    // back members that moved away on their own
    friend bool operator==(const Transition&, const Transition&) = default;
};

// `groupDesktop` is the group's desktop after the previous pass (none before the first). The
// front leads only when its own desktop changed since then. A member that just joined (the front
// too), or one still waiting for an earlier request to follow, is moved; one whose desktop changed
// since the previous pass while the front stayed leaves.
Transition transition(std::optional<int> groupDesktop, const Member& front, const std::vector<Member>& others);

}  // namespace corvane::GroupDesktopPolicy
