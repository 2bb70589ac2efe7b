#pragma once
// Application priority: applications in the user's arranged list come first, in list order, then
// by their priority value (lower first); everything else keeps its order.
#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "SettingWrite.h"
#include "SettingsKeys.h"
#include "StableOrder.h"

namespace corvane {

// One row of the list the user arranges in the settings window.
struct PriorityApplication {
    std::string id;  // bundle identifier
    std::string name;
    friend bool operator==(const PriorityApplication&, const PriorityApplication&) = default;
};

struct ApplicationPriority {
    static constexpr int defaultValue = 100;
    static constexpr std::string_view enabledKey = SettingsKeys::applicationPriorityEnabled;
    static constexpr std::string_view orderKey = SettingsKeys::applicationPriorityOrder;
    static constexpr std::string_view defaultsKey = SettingsKeys::applicationPriorities;

    bool isEnabled = true;
    std::vector<std::string> orderedIDs;    // bundle identifiers, as the user arranged them
    std::map<std::string, int> values;      // bundle identifier -> 1...100

    // From the stored values, each absent when missing or of the wrong type. An absent flag reads
    // as true. Of `storedValues` only numeric entries are kept, clamped to 1...100 at once.
    static ApplicationPriority fromStored(std::optional<bool> storedEnabled,
                                          std::optional<std::vector<std::string>> storedOrder,
                                          const std::optional<nlohmann::json>& storedValues);

    SettingWrites setEnabled(bool enabled);
    // The stored value clamped to 1...100, or the default.
    int value(const std::string& id) const;
    // Clamps to 1...100; the whole map is written.
    SettingWrites set(int value, const std::string& id);
    // Moves the entries of `ids` (the list the user sees) at `offsets` to before `toOffset` and
    // makes the result the arranged order. Out-of-range offsets change nothing.
    SettingWrites move(const std::set<int>& offsets, int toOffset, const std::vector<std::string>& ids);
    // Every identifier with a value or a place in the arranged order.
    std::set<std::string> applicationIDs() const;

    // The applications of `knownNames` (bundle identifier -> name, from windows and groups) and of
    // applicationIDs(), by name and identifier, then in the configured order whether enabled or
    // not. A configured application without a known name takes installedName(id) (e.g. of its
    // desktop entry), else its identifier, so an uninstalled one still shows up.
    template <class InstalledName>
    std::vector<PriorityApplication> listedApplications(const std::map<std::string, std::string>& knownNames,
                                                        InstalledName installedName) const {
        std::vector<PriorityApplication> list;
        for (const auto& [id, name] : knownNames) list.push_back({id, name});
        for (const auto& id : applicationIDs())
            if (!knownNames.contains(id)) {
                std::optional<std::string> name = installedName(id);
                list.push_back({id, name.value_or(id)});
            }
        std::ranges::sort(list, [](const auto& a, const auto& b) { return std::tie(a.name, a.id) < std::tie(b.name, b.id); });
        return sortedByConfiguredPriority(std::move(list), [](const PriorityApplication& a) -> const std::string& { return a.id; });
    }

    // By place in the arranged order, then value, then input position; whether enabled or not.
    template <class T, class ApplicationID>
    std::vector<T> sortedByConfiguredPriority(std::vector<T> items, ApplicationID applicationID) const {
        std::unordered_map<std::string, std::size_t> rank;
        for (std::size_t i = 0; i < orderedIDs.size(); ++i) rank.try_emplace(orderedIDs[i], i);
        return stablySortedByKey(std::move(items), [&](const T& item) {
            const std::string& id = applicationID(item);
            auto found = rank.find(id);
            return std::pair{found == rank.end() ? orderedIDs.size() : found->second, value(id)};
        });
    }

    // The configured order when enabled, else the items unchanged.
    template <class T, class ApplicationID>
    std::vector<T> sorted(std::vector<T> items, ApplicationID applicationID) const {
        if (!isEnabled) return items;
        return sortedByConfiguredPriority(std::move(items), applicationID);
    }
};

}  // namespace corvane
