#pragma once
// Showing a tab: every member is put at the group frame before the one raise, and a member that
// refuses its frame does not stop the others.
#include <functional>
#include <type_traits>
#include <vector>

namespace corvane::GroupActivation {

// Moves every member (collecting failures), then runs activate once, also for no members.
// Member is taken from `members` alone, so `move` may be any callable.
template <class Member>
std::vector<Member> perform(const std::vector<Member>& members,
                            const std::function<bool(const std::type_identity_t<Member>&)>& move,
                            const std::function<void()>& activate) {
    std::vector<Member> failed;
    for (const auto& member : members)
        if (!move(member)) failed.push_back(member);
    activate();
    return failed;
}

}  // namespace corvane::GroupActivation
