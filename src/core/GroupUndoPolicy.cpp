/*
 * Compares group layouts across a grouping step and rebuilds saved layouts for an undo from the
 * windows still present and unclaimed; restore claims windows through its own copy of the occupied
 * set.
 */
#include "core/GroupUndoPolicy.h"

#include <map>

namespace corvane::GroupUndoPolicy {

std::set<Uuid> changedGroups(const std::vector<UndoGroupLayout>& before, const std::vector<UndoGroupLayout>& after) {
    auto byID = [](const std::vector<UndoGroupLayout>& layouts) {
        // Points into the caller's vectors, valid for this call only; emplace keeps the first
        // layout when an id repeats.
        std::map<Uuid, const std::vector<std::string>*> out;
        for (const auto& l : layouts) out.emplace(l.id, &l.members);
        return out;
    };
    const auto b = byID(before), a = byID(after);
    std::set<Uuid> changed;
    for (const auto& [id, members] : b)
        if (auto other = a.find(id); other == a.end() || *other->second != *members) changed.insert(id);
    for (const auto& [id, members] : a)
        if (!b.contains(id)) changed.insert(id);
    return changed;
}

std::vector<UndoGroupLayout> restore(const std::vector<UndoGroupLayout>& layouts, const std::set<std::string>& live,
                                     std::set<std::string> occupied) {
    std::vector<UndoGroupLayout> out;
    for (const auto& layout : layouts) {
        UndoGroupLayout kept{layout.id, {}, {}};
        bool selectedKept = false;
        for (const auto& key : layout.members) {
            // A window gone from live, already held by another group, or listed earlier in this
            // same layout is skipped; the insert into occupied is what claims it against later
            // layouts.
            if (!live.contains(key) || !occupied.insert(key).second) continue;
            kept.members.push_back(key);
            selectedKept = selectedKept || key == layout.selected;
        }
        if (kept.members.empty()) continue;
        kept.selected = selectedKept ? layout.selected : kept.members.front();
        out.push_back(std::move(kept));
    }
    return out;
}

}  // namespace corvane::GroupUndoPolicy
