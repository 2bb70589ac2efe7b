/*
 * Reduces a group to the members whose windows are still live, picking the member in front or
 * dissolving the group.
 */
#include "GroupWindowLifecyclePolicy.h"

#include <algorithm>

namespace corvane::GroupWindowLifecyclePolicy {

GroupWindowReconciliation reconcile(const std::vector<std::string>& memberIDs, const std::string& selectedID,
                                    const std::set<std::string>& liveIDs) {
    std::vector<std::string> distinct;
    for (const auto& id : memberIDs)
        if (std::find(distinct.begin(), distinct.end(), id) == distinct.end()) distinct.push_back(id);

    GroupWindowReconciliation result;
    std::vector<std::string> survivors;
    for (const auto& id : distinct) (liveIDs.contains(id) ? survivors : result.removedIDs).push_back(id);
    // One survivor of two or more distinct members dissolves the group, while a one-member group
    // whose window is live keeps going.
    if (survivors.empty() || (survivors.size() == 1 && distinct.size() >= 2)) return result;

    if (liveIDs.contains(selectedID)) {
        result.selectedID = selectedID;
    } else {
        auto old = std::find(distinct.begin(), distinct.end(), selectedID);
        // Example: members a, b, c with b in front and b gone leave a, c; position 1 gives c. A
        // front id not among the members counts as position 0.
        const auto position = old == distinct.end() ? 0 : std::size_t(old - distinct.begin());
        result.selectedID = position < survivors.size() ? survivors[position] : survivors.back();
    }
    result.memberIDs = std::move(survivors);
    return result;
}

}  // namespace corvane::GroupWindowLifecyclePolicy
