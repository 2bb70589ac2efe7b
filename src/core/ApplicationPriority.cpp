/*
 * Loads, edits and reports application priority settings. fromStored builds the state from stored
 * values, and each mutator returns the settings writes that persist its change, so the caller can
 * store them.
 */
#include "ApplicationPriority.h"

#include <algorithm>

namespace corvane {

namespace {
// Clamps to 1...100, then truncates toward zero, e.g. 2.7 gives 2 and -5 gives 1.
int clampedValue(double v) { return int(std::clamp(v, 1.0, double(ApplicationPriority::defaultValue))); }
}  // namespace

ApplicationPriority ApplicationPriority::fromStored(std::optional<bool> storedEnabled,
                                                    std::optional<std::vector<std::string>> storedOrder,
                                                    const std::optional<nlohmann::json>& storedValues) {
    ApplicationPriority priority;
    priority.isEnabled = storedEnabled.value_or(true);
    priority.orderedIDs = std::move(storedOrder).value_or(std::vector<std::string>{});
    if (storedValues && storedValues->is_object())
        for (const auto& [id, v] : storedValues->items())
            if (v.is_number()) priority.values[id] = clampedValue(v.get<double>());
    return priority;
}

SettingWrites ApplicationPriority::setEnabled(bool enabled) {
    isEnabled = enabled;
    return {{std::string(enabledKey), enabled}};
}

int ApplicationPriority::value(const std::string& id) const {
    auto found = values.find(id);
    // Clamped again on read because the public map can be filled directly.
    return found == values.end() ? defaultValue : std::clamp(found->second, 1, defaultValue);
}

SettingWrites ApplicationPriority::set(int newValue, const std::string& id) {
    values[id] = std::clamp(newValue, 1, defaultValue);
    return {{std::string(defaultsKey), values}};
}

SettingWrites ApplicationPriority::move(const std::set<int>& offsets, int toOffset, const std::vector<std::string>& ids) {
    const int count = int(ids.size());
    if (offsets.empty() || *offsets.begin() < 0 || *offsets.rbegin() >= count || toOffset < 0 || toOffset > count)
        return {};
    std::vector<std::string> moved, remaining;
    for (int i = 0; i < count; ++i) (offsets.contains(i) ? moved : remaining).push_back(ids[std::size_t(i)]);
    // Counts the moved offsets before toOffset, since removing them shifts the insertion point
    // left. E.g. with ids [a,b,c,d], offsets {0} and toOffset 3, remaining is [b,c,d] and one
    // offset lies below, so a goes in at 2, giving [b,c,a,d].
    auto below = std::distance(offsets.begin(), offsets.lower_bound(toOffset));
    remaining.insert(remaining.begin() + (toOffset - below), moved.begin(), moved.end());
    orderedIDs = std::move(remaining);
    return {{std::string(orderKey), orderedIDs}};
}

std::set<std::string> ApplicationPriority::applicationIDs() const {
    std::set<std::string> ids(orderedIDs.begin(), orderedIDs.end());
    for (const auto& entry : values) ids.insert(entry.first);
    return ids;
}

}  // namespace corvane
