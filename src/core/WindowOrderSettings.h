#pragma once
// The window order mode is not stored itself: it follows from the recent and priority flags, of
// which the changes below keep at most one set.
#include <utility>
#include <vector>

#include "ApplicationPriority.h"
#include "RecentWindowOrder.h"
#include "SettingWrite.h"
#include "WindowOrderMode.h"

namespace corvane::WindowOrderSettings {

// Recent wins over priority; neither flag set is the standard order.
WindowOrderMode mode(const RecentWindowOrder& recent, const ApplicationPriority& priorities);

// Sets both flags for `mode` and writes both.
SettingWrites select(WindowOrderMode mode, RecentWindowOrder& recent, ApplicationPriority& priorities);
// Turning one on first turns the other off.
SettingWrites setRecentEnabled(bool enabled, RecentWindowOrder& recent, ApplicationPriority& priorities);
SettingWrites setPriorityEnabled(bool enabled, RecentWindowOrder& recent, ApplicationPriority& priorities);
// At start-up: both flags set (by an earlier version) leaves recent on and priority off.
SettingWrites reconcile(RecentWindowOrder& recent, ApplicationPriority& priorities);

// The order of the window list and of group tabs: the configured application order when
// priority is on, then the recent order (which does nothing unless recent is on and no keyboard
// navigation runs).
template <class T, class ApplicationID, class WindowID>
std::vector<T> sortedByApplicationPriority(std::vector<T> items, const RecentWindowOrder& recent,
                                           const ApplicationPriority& priorities, ApplicationID applicationID,
                                           WindowID windowID) {
    return recent.sorted(priorities.sorted(std::move(items), applicationID), windowID);
}

}  // namespace corvane::WindowOrderSettings
