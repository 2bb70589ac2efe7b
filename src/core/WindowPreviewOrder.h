#pragma once
// The switcher's and search panel's order: front to back, then application priority, then
// recent use, each applying only when its mode is on.
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ApplicationPriority.h"
#include "RecentWindowOrder.h"
#include "StableOrder.h"
#include "WindowOrderSettings.h"

namespace corvane {

// Window number -> stacking index, 0 the front-most.
using WindowZOrder = std::unordered_map<std::uint32_t, std::size_t>;

namespace WindowPreviewOrder {

// Windows without a number, or not on screen, come after the stacked ones in their input order.
template <class T, class WindowNumber, class ApplicationID, class WindowID>
std::vector<T> sorted(std::vector<T> items, const WindowZOrder& zOrder, const ApplicationPriority& priorities,
                      const RecentWindowOrder& recentOrder, WindowNumber windowNumber, ApplicationID applicationID,
                      WindowID windowID) {
    auto layered = stablySortedByKey(std::move(items), [&](const T& item) {
        const std::optional<std::uint32_t> number = windowNumber(item);
        auto found = number ? zOrder.find(*number) : zOrder.end();
        return found == zOrder.end() ? std::numeric_limits<std::size_t>::max() : found->second;
    });
    return WindowOrderSettings::sortedByApplicationPriority(std::move(layered), recentOrder, priorities, applicationID,
                                                            windowID);
}

}  // namespace WindowPreviewOrder

}  // namespace corvane
