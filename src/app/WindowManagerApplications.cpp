// The switcher's applications row: usage learned from activations, favourite windows (a folder
// opened with a chosen application), hand-picked applications, and opening a tile.
#include <algorithm>
#include <filesystem>

#include "WindowManager.h"
#include "core/L10n.h"

namespace corvane {

namespace {

// Usage is saved no more often than this: applications change focus all day long.
constexpr Seconds usageWriteInterval{60};

}  // namespace

// Replaces all three in-memory states with what settings hold, so any usage counts recorded since
// the last write are lost if this runs again later.
void WindowManager::loadPreviewApplications() {
    const auto& store = platform_.settings;
    frequentApplications_ = FrequentApplications::fromStored(store.value(std::string(FrequentApplications::defaultsKey)));
    favoriteWindows_ = FavoriteWindows::fromStored(store.value(std::string(FavoriteWindows::defaultsKey)));
    previewApplicationSettings_ =
        PreviewApplicationSettings::fromStored(store.value(std::string(PreviewApplicationSettings::defaultsKey)));
}

// An application without a bundle identifier is not counted. When record reports no change,
// nothing is marked unsaved and nothing is written.
void WindowManager::recordApplicationUse(const RunningApplication& application) {
    if (!application.bundleIdentifier ||
        !frequentApplications_.record(*application.bundleIdentifier, platform_.scheduler.wallClock()))
        return;
    // Writes are spaced by usageWriteInterval. For example, with the last write at 100 s, an
    // activation at 130 s only sets this flag, and one at 165 s writes. The first activation after
    // launch, with no earlier write, writes at once.
    usageUnsaved_ = true;
    // Within the minute the counts wait for the next activation after it, another save or the exit:
    // no timer keeps a desktop at rest awake for them.
    if (!lastUsageWrite_ || platform_.scheduler.now() - *lastUsageWrite_ >= usageWriteInterval) writeSettings({});
}

// Falls back to the identifier itself when the application is no longer installed, so messages
// still name something.
std::string WindowManager::previewApplicationName(const std::string& id) {
    auto installed = platform_.workspace.installedApplication(id);
    return installed ? installed->name : id;
}

// Only our own entry among the running applications is used: its bundle identifier removes every
// installed entry with that id. If that entry has no identifier, the list is returned whole.
std::vector<InstalledApplication> WindowManager::installedApplications() {
    auto all = platform_.workspace.installedApplications();
    // Velmora is never one of its own tiles.
    const auto own = platform_.workspace.runningApplications();
    for (const auto& app : own)
        if (app.pid == platform_.workspace.ownProcessIdentifier() && app.bundleIdentifier)
            std::erase_if(all, [&](const InstalledApplication& a) { return a.id == *app.bundleIdentifier; });
    return all;
}

// Builds the row in two parts. Every favourite window comes first and is never counted against the
// limit. Candidates then follow, chosen from the usage counts and the ids of windows already open,
// including switcher-only windows. When the row is disabled, the result is empty, favourites
// included.
std::vector<WindowPreviewApplication> WindowManager::frequentPreviewApplications() {
    if (!previewApplicationSettings_.isEnabled) return {};
    std::set<std::string> openIDs;
    for (const auto& w : windows_) openIDs.insert(w->bundleIdentifier);
    for (const auto& w : switcherOnlyWindows_) openIDs.insert(w->bundleIdentifier);
    std::vector<WindowPreviewApplication> tiles;
    for (const auto& favorite : favoriteWindows_.items) {
        auto installed = platform_.workspace.installedApplication(favorite.applicationID);
        // The tile's name joins the application name, or its id when not installed, with the
        // folder path. Its id is the favourite's own id, which launchPreviewApplication looks up
        // first.
        tiles.push_back({.id = favorite.id(),
                         .name = (installed ? installed->name : favorite.applicationID) + " — " + favorite.directoryPath,
                         .iconName = installed ? installed->iconName : std::nullopt,
                         .directoryName = favorite.name()});
    }
    const bool automatic = previewApplicationSettings_.source == PreviewApplicationSettings::Source::automatic;
    // Counts only tiles actually added. For example, with a limit of 2 and candidates a, b, c
    // where b is uninstalled, the tiles are a and c.
    std::size_t added = 0;
    for (const auto& id : previewApplicationSettings_.candidates(frequentApplications_, openIDs)) {
        // The limit applies only to the automatic source; in any other source, every installed
        // candidate is shown.
        if (automatic && added == PreviewApplicationSettings::automaticLimit) break;
        // An application no longer installed gives its place to the next one.
        auto installed = platform_.workspace.installedApplication(id);
        if (!installed) continue;
        tiles.push_back({.id = id, .name = installed->name, .iconName = installed->iconName});
        ++added;
    }
    return tiles;
}

// Favourite ids are tried before application ids. An id that is neither a favourite nor installed
// is ignored without a message.
void WindowManager::launchPreviewApplication(const std::string& id) {
    if (const FavoriteWindow* favorite = favoriteWindows_.byID(id)) return openFavoriteWindow(*favorite);
    if (!platform_.workspace.installedApplication(id)) return;
    if (!platform_.workspace.openApplication(id)) setStatus(L10n::text("Could not open %@", previewApplicationName(id)));
}

void WindowManager::openFavoriteWindow(const FavoriteWindow& favorite) {
    // The error_code overload makes an unreadable path count as "not a directory" instead of
    // throwing.
    std::error_code error;
    // Checks run in order (folder, then application, then the open itself), and each failure
    // reports the first problem found.
    if (!std::filesystem::is_directory(favorite.directoryPath, error))
        return showFavoriteWindowError(L10n::text("Directory unavailable: %@", favorite.directoryPath));
    if (!platform_.workspace.installedApplication(favorite.applicationID))
        return showFavoriteWindowError(L10n::text("Application unavailable: %@", favorite.applicationID));
    if (!platform_.workspace.openFolderWith(favorite.applicationID, favorite.directoryPath))
        showFavoriteWindowError(L10n::text("Could not open %@", previewApplicationName(favorite.applicationID)));
}

// Sets the status line and also emits a signal carrying the same text.
void WindowManager::showFavoriteWindowError(const std::string& message) {
    setStatus(message);
    emit favoriteWindowFailed(message);
}

void WindowManager::setPreviewApplicationsEnabled(bool enabled) {
    previewApplicationSettings_.isEnabled = enabled;
    // Each setter stores the whole preview settings through save(), then signals that the row must
    // be rebuilt.
    writeSettings(previewApplicationSettings_.save());
    emit previewApplicationsChanged();
}

void WindowManager::setPreviewApplicationsSource(PreviewApplicationSettings::Source source) {
    previewApplicationSettings_.source = source;
    writeSettings(previewApplicationSettings_.save());
    emit previewApplicationsChanged();
}

// Appends in the given order, skipping empty ids and ids already pinned. For example, pinned [a]
// with ids [b, a, "", b] becomes [a, b]. It saves and signals even when nothing was added.
void WindowManager::addPreviewApplications(const std::vector<std::string>& ids) {
    auto& pinned = previewApplicationSettings_.pinnedIDs;
    for (const auto& id : ids)
        if (!id.empty() && std::find(pinned.begin(), pinned.end(), id) == pinned.end()) pinned.push_back(id);
    writeSettings(previewApplicationSettings_.save());
    emit previewApplicationsChanged();
}

void WindowManager::removePreviewApplication(const std::string& id) {
    // Removes every copy of the id. An id that is not pinned still causes a write and a signal.
    std::erase(previewApplicationSettings_.pinnedIDs, id);
    writeSettings(previewApplicationSettings_.save());
    emit previewApplicationsChanged();
}

void WindowManager::addFavoriteWindow(const std::string& applicationID, const std::string& directoryPath) {
    auto favorite = FavoriteWindow::make(applicationID, directoryPath);
    // Nothing is saved or signalled when make yields no favourite or when add refuses it.
    if (!favorite || !favoriteWindows_.add(std::move(*favorite))) return;
    writeSettings(favoriteWindows_.save());
    emit previewApplicationsChanged();
}

void WindowManager::removeFavoriteWindow(const std::string& id) {
    // Writes and signals whether or not the id was present.
    favoriteWindows_.remove(id);
    writeSettings(favoriteWindows_.save());
    emit previewApplicationsChanged();
}

}  // namespace corvane
