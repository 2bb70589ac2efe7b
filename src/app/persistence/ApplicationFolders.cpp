/*
 * Derives the application's folders from environment variables, read through the lookup passed in.
 * Each base folder comes from its XDG variable when that is an absolute path, otherwise from HOME
 * plus the usual subpath, and otherwise it is absent. below keeps an absent folder absent, so any
 * file path built on it is absent as well.
 */
#include "ApplicationFolders.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

constexpr const char* applicationFolder = "Velmora";
constexpr const char* formerApplicationFolder = "Corvane";

std::optional<fs::path> absolutePath(const char* value) {
    // An unset variable (null) and an empty one are treated alike.
    if (!value || !*value) return std::nullopt;
    fs::path path(value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

// For example, XDG_CONFIG_HOME="cfg" is relative and is skipped, so with HOME="/home/u" the result
// is /home/u/.config.
std::optional<fs::path> baseFolder(const EnvironmentLookup& getenv, const char* variable, const char* underHome) {
    if (auto path = absolutePath(getenv(variable))) return path;
    // HOME must also be absolute; a relative HOME gives no folder.
    if (auto home = absolutePath(getenv("HOME"))) return *home / underHome;
    return std::nullopt;
}

std::optional<fs::path> below(const std::optional<fs::path>& folder, const char* name) {
    if (!folder) return std::nullopt;
    return *folder / name;
}

}  // namespace

AppFolders appFoldersFromEnvironment(const EnvironmentLookup& getenv) {
    // Each base is looked up on its own, so one folder can be absent while the others exist.
    auto config = baseFolder(getenv, "XDG_CONFIG_HOME", ".config");
    auto data = baseFolder(getenv, "XDG_DATA_HOME", ".local/share");
    auto state = baseFolder(getenv, "XDG_STATE_HOME", ".local/state");
    return AppFolders{
        .config = below(config, applicationFolder),
        .data = below(data, applicationFolder),
        .state = below(state, applicationFolder),
        .legacyConfig = below(config, formerApplicationFolder),
        .legacyData = below(data, formerApplicationFolder),
    };
}

std::optional<fs::path> settingsFile(const AppFolders& folders) { return below(folders.config, "settings.json"); }
std::optional<fs::path> legacySettingsFile(const AppFolders& folders) { return below(folders.legacyConfig, "settings.json"); }
std::optional<fs::path> groupsFile(const AppFolders& folders) { return below(folders.data, "groups.json"); }
std::optional<fs::path> legacyGroupsFile(const AppFolders& folders) { return below(folders.legacyData, "groups.json"); }
std::optional<fs::path> lastUpdateCheckFile(const AppFolders& folders) { return below(folders.state, "last-update-check"); }

std::optional<fs::path> autostartEntryFile(const EnvironmentLookup& getenv) {
    // The same config base as appFoldersFromEnvironment, but without the application folder: the
    // entry goes in the shared autostart folder.
    return below(below(baseFolder(getenv, "XDG_CONFIG_HOME", ".config"), "autostart"), "velmora.desktop");
}

}  // namespace corvane
