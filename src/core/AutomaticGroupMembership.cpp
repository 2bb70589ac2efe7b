/*
 * Tracks a group's automatic collecting. additions proposes new members; recordAutomatic,
 * recordManual and exclude keep the automatic and excluded sets current as members come and go;
 * and disable turns collecting off, keeping only the members not collected automatically.
 */
#include "core/AutomaticGroupMembership.h"

namespace corvane {

std::vector<std::string> AutomaticGroupMembership::additions(const std::vector<std::string>& available,
                                                             const std::set<std::string>& grouped) const {
    std::vector<std::string> out;
    if (!isEnabled) return out;
    std::set<std::string> seen;
    for (const auto& id : available)
        if (!excludedIDs.contains(id) && !grouped.contains(id) && seen.insert(id).second) out.push_back(id);
    return out;
}

void AutomaticGroupMembership::recordAutomatic(const std::string& id) { automaticIDs.insert(id); }

void AutomaticGroupMembership::recordManual(const std::string& id) {
    automaticIDs.erase(id);
    excludedIDs.erase(id);
}

void AutomaticGroupMembership::exclude(const std::string& id) {
    automaticIDs.erase(id);
    excludedIDs.insert(id);
}

void AutomaticGroupMembership::remapIDs(const std::map<std::string, std::string>& map) {
    auto remapped = [&](const std::set<std::string>& ids) {
        std::set<std::string> out;
        for (const auto& id : ids) {
            auto it = map.find(id);
            // Ids missing from the map stay as they are; two ids mapped to the same new id merge
            // into one entry.
            out.insert(it == map.end() ? id : it->second);
        }
        return out;
    };
    automaticIDs = remapped(automaticIDs);
    excludedIDs = remapped(excludedIDs);
}

std::vector<std::string> AutomaticGroupMembership::disable(const std::vector<std::string>& current) {
    std::vector<std::string> manual;
    for (const auto& id : current)
        if (!automaticIDs.contains(id)) manual.push_back(id);
    isEnabled = false;
    automaticIDs.clear();
    excludedIDs.clear();
    return manual;
}

}  // namespace corvane
