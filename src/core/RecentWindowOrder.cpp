/*
 * Reads the stored on/off flag, returns the store write for a change to it, and keeps the
 * in-memory recent list current.
 */
#include "RecentWindowOrder.h"

#include <unordered_set>

namespace corvane {

RecentWindowOrder RecentWindowOrder::fromStored(std::optional<bool> storedEnabled) {
    RecentWindowOrder order;
    order.isEnabled = storedEnabled.value_or(false);
    return order;
}

SettingWrites RecentWindowOrder::setEnabled(bool enabled) {
    isEnabled = enabled;
    return {{std::string(enabledKey), enabled}};
}

void RecentWindowOrder::record(const std::string& id, const std::vector<std::string>& liveIDs) {
    const std::unordered_set<std::string> live(liveIDs.begin(), liveIDs.end());
    // Example: with recent [B, A, C], live {A, B} and id A, both A and the closed C are erased,
    // then A goes first, giving [A, B].
    std::erase_if(recentIDs, [&](const std::string& entry) { return entry == id || !live.contains(entry); });
    if (live.contains(id)) recentIDs.insert(recentIDs.begin(), id);
}

}  // namespace corvane
