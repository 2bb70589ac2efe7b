#pragma once
// What becomes of a group when some of its members' windows are gone: the survivors, the member
// in front afterwards, or the end of the group.
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvane {

struct GroupWindowReconciliation {
    std::vector<std::string> memberIDs;       // survivors in group order; empty when the group dissolves
    std::optional<std::string> selectedID;    // absent exactly when the group dissolves
    std::vector<std::string> removedIDs;      // in group order
    friend bool operator==(const GroupWindowReconciliation&, const GroupWindowReconciliation&) = default;
};

namespace GroupWindowLifecyclePolicy {

// Ids listed twice count once. A group dissolves when nothing survives, or one member of several;
// a group that always had one member lives as long as it does. A member in front that is gone
// hands the front to the survivor at its position, else to the last survivor.
GroupWindowReconciliation reconcile(const std::vector<std::string>& memberIDs, const std::string& selectedID,
                                    const std::set<std::string>& liveIDs);

}  // namespace GroupWindowLifecyclePolicy

}  // namespace corvane
