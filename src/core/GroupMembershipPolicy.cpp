/*
 * Computes a group editor's saved member list from the current members, the selection, the
 * available windows and those grouped elsewhere, and which keys of that list are new to the group.
 */
#include "GroupMembershipPolicy.h"

#include <algorithm>

namespace corvane::GroupMembershipPolicy {

std::optional<std::vector<std::string>> editedMembers(const std::vector<std::string>& current,
                                                      const std::set<std::string>& selected,
                                                      const std::vector<std::string>& available,
                                                      const std::set<std::string>& groupedElsewhere) {
    // Only available keys count, so a selected current member that is no longer available is
    // dropped.
    std::set<std::string> eligible;
    for (const auto& key : available)
        if (selected.contains(key) && !groupedElsewhere.contains(key)) eligible.insert(key);

    std::vector<std::string> kept;
    auto keep = [&](const std::string& key) {
        // erase returns 1 only the first time, so each eligible key is kept once, current order
        // wins, and repeats in either list add nothing.
        if (eligible.erase(key)) kept.push_back(key);
    };
    std::ranges::for_each(current, keep);
    std::ranges::for_each(available, keep);
    // Example: current [a,b], selected {b,c}, available [c,b]: kept is [b,c].
    if (kept.size() < 2) return std::nullopt;
    return kept;
}

std::vector<std::string> membersNeedingMove(const std::vector<std::string>& current,
                                            const std::vector<std::string>& edited) {
    std::set<std::string> members(current.begin(), current.end());
    std::vector<std::string> result;
    for (const auto& key : edited)
        if (!members.contains(key)) result.push_back(key);
    return result;
}

}  // namespace corvane::GroupMembershipPolicy
