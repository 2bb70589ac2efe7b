#pragma once
// Most recently used windows first. The recent list lives only in memory; it is frozen while the
// user cycles through tabs with the keyboard, so tabs do not jump under the cursor.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "SettingWrite.h"
#include "SettingsKeys.h"
#include "StableOrder.h"

namespace corvane {

struct RecentWindowOrder {
    static constexpr std::string_view enabledKey = SettingsKeys::recentWindowOrderEnabled;

    bool isEnabled = false;
    std::vector<std::string> recentIDs;  // most recent first; only live windows, no duplicates
    bool isNavigating = false;

    // An absent (missing or mistyped) flag reads as false.
    static RecentWindowOrder fromStored(std::optional<bool> storedEnabled);

    SettingWrites setEnabled(bool enabled);
    // Puts `id` first when it is live, and forgets every window that is not.
    void record(const std::string& id, const std::vector<std::string>& liveIDs);
    void beginNavigation() { isNavigating = true; }
    void endNavigation() { isNavigating = false; }

    // Recently used first, the rest after them in input order; unchanged when off or navigating.
    template <class T, class WindowID>
    std::vector<T> sorted(std::vector<T> items, WindowID windowID) const {
        if (!isEnabled || isNavigating) return items;
        std::unordered_map<std::string, std::size_t> position;
        for (std::size_t i = 0; i < recentIDs.size(); ++i) position.try_emplace(recentIDs[i], i);
        return stablySortedByKey(std::move(items), [&](const T& item) {
            auto found = position.find(windowID(item));
            return found == position.end() ? recentIDs.size() : found->second;
        });
    }
};

}  // namespace corvane
