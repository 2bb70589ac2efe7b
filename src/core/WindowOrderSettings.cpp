/*
 * Derives the window order mode from the recent and priority flags and changes the two flags
 * together. Each change returns the setting writes it produced, concatenated in the order the
 * flags were set.
 */
#include "WindowOrderSettings.h"

namespace corvane::WindowOrderSettings {

namespace {
// Appends second's writes after first's, keeping the order the flags were changed in.
SettingWrites joined(SettingWrites first, const SettingWrites& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}
}  // namespace

WindowOrderMode mode(const RecentWindowOrder& recent, const ApplicationPriority& priorities) {
    if (recent.isEnabled) return WindowOrderMode::recent;
    if (priorities.isEnabled) return WindowOrderMode::applicationPriority;
    return WindowOrderMode::standard;
}

SettingWrites select(WindowOrderMode mode, RecentWindowOrder& recent, ApplicationPriority& priorities) {
    // Both setEnabled calls always run, recent first. Selecting recent, for example, yields recent
    // true and priorities false.
    return joined(recent.setEnabled(mode == WindowOrderMode::recent),
                  priorities.setEnabled(mode == WindowOrderMode::applicationPriority));
}

SettingWrites setRecentEnabled(bool enabled, RecentWindowOrder& recent, ApplicationPriority& priorities) {
    SettingWrites writes;
    // Turning a flag on first turns the other off, with those writes first; turning it off leaves
    // the other flag untouched.
    if (enabled) writes = priorities.setEnabled(false);
    return joined(std::move(writes), recent.setEnabled(enabled));
}

SettingWrites setPriorityEnabled(bool enabled, RecentWindowOrder& recent, ApplicationPriority& priorities) {
    SettingWrites writes;
    if (enabled) writes = recent.setEnabled(false);
    return joined(std::move(writes), priorities.setEnabled(enabled));
}

SettingWrites reconcile(RecentWindowOrder& recent, ApplicationPriority& priorities) {
    // Only the both-set case changes anything, and it keeps recent, matching the preference in
    // mode().
    if (recent.isEnabled && priorities.isEnabled) return priorities.setEnabled(false);
    return {};
}

}  // namespace corvane::WindowOrderSettings
