// The window order shared by tabs, switcher and search: default, application priority or recent.
#include <map>

#include "WindowManager.h"
#include "core/L10n.h"
#include "core/WindowOrderSettings.h"

namespace corvane {

// Builds both order settings from what is stored, then saves whatever writes
// `WindowOrderSettings::reconcile` returns for that pair; an empty list saves nothing unless usage
// counts are pending.
void WindowManager::loadWindowOrderSettings() {
    const auto& store = platform_.settings;
    recentWindowOrder_ = RecentWindowOrder::fromStored(store.boolValue(std::string(RecentWindowOrder::enabledKey)));
    applicationPriorities_ = ApplicationPriority::fromStored(store.boolValue(std::string(ApplicationPriority::enabledKey)),
                                                             store.stringArrayValue(std::string(ApplicationPriority::orderKey)),
                                                             store.value(std::string(ApplicationPriority::defaultsKey)));
    writeSettings(WindowOrderSettings::reconcile(recentWindowOrder_, applicationPriorities_));
}

// Pending usage counts are added to these writes and the flag is cleared, and the scheduler's
// current time is kept as the last usage write. With no writes and no pending usage, nothing is
// saved or noted. `noteSaveFailure` gets a localized message only when `setValues` fails,
// otherwise `std::nullopt`.
void WindowManager::writeSettings(SettingWrites writes) {
    // Usage counts ride along with a save that happens anyway.
    if (usageUnsaved_) {
        usageUnsaved_ = false;
        writes.push_back({std::string(FrequentApplications::defaultsKey), frequentApplications_.toJson()});
        lastUsageWrite_ = platform_.scheduler.now();
    }
    if (writes.empty()) return;
    auto saved = platform_.settings.setValues(writes);
    noteSaveFailure(SavedFile::settings,
                    saved ? std::nullopt : std::optional(L10n::text("Could not save settings: %@", {*saved.failure})));
}

WindowOrderMode WindowManager::windowOrderMode() const {
    return WindowOrderSettings::mode(recentWindowOrder_, applicationPriorities_);
}

// Tab navigation is finished before the order changes. Listeners hear `windowOrderChanged` once
// the new settings are written. The focused external window is remembered before `windows_` is
// re-sorted under the new mode, and then every group's saved copy is synced.
void WindowManager::setWindowOrderMode(WindowOrderMode mode) {
    finishTabNavigation();
    writeSettings(WindowOrderSettings::select(mode, recentWindowOrder_, applicationPriorities_));
    emit windowOrderChanged();
    rememberFocusedExternalWindow();
    setWindows(sortedByApplicationPriority(windows_));
    for (const auto& g : groups_) syncSavedGroup(g);
}

// The sort takes its keys from each window: the bundle identifier, which application priority is
// matched on, and the window id.
std::vector<WindowRef> WindowManager::sortedByApplicationPriority(std::vector<WindowRef> windows) const {
    return WindowOrderSettings::sortedByApplicationPriority(
        std::move(windows), recentWindowOrder_, applicationPriorities_,
        [](const WindowRef& w) -> const std::string& { return w->bundleIdentifier; },
        [](const WindowRef& w) -> const std::string& { return w->id; });
}

// Names are gathered from saved groups, then live windows, then the windows of open groups. A
// later source overwrites an earlier one, so a live window's application name wins over one only
// stored in a saved group.
std::vector<PriorityApplication> WindowManager::priorityApplications() const {
    std::map<std::string, std::string> names;
    for (const auto& saved : savedGroups_)
        for (const auto& m : saved.members) names[m.bundleIdentifier] = m.appName;
    for (const auto& w : windows_) names[w->bundleIdentifier] = w->appName;
    for (const auto& g : groups_)
        for (const auto& w : g->windows) names[w->bundleIdentifier] = w->appName;
    // Nothing on this desktop names an application that has no window; its identifier stands in.
    return applicationPriorities_.listedApplications(names, [](const std::string&) { return std::optional<std::string>(); });
}

// `fromOffsets` and `toOffset` are positions in the list `priorityApplications()` returns, so the
// ids are collected in that same order before the move is applied.
void WindowManager::moveApplicationPriority(const std::set<int>& fromOffsets, int toOffset) {
    std::vector<std::string> ids;
    for (const auto& entry : priorityApplications()) ids.push_back(entry.id);
    writeSettings(applicationPriorities_.move(fromOffsets, toOffset, ids));
    emit windowOrderChanged();
    setWindows(sortedByApplicationPriority(windows_));
    for (const auto& g : groups_) syncSavedGroup(g);
}

}  // namespace corvane
