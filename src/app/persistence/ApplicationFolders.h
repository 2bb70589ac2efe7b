#pragma once
// Where Velmora keeps its lasting data, from the XDG base-directory variables.
//
// Every AppFolders field is the application's own folder, not the XDG base:
//   config       = $XDG_CONFIG_HOME/Velmora   (default ~/.config/Velmora)
//   data         = $XDG_DATA_HOME/Velmora     (default ~/.local/share/Velmora)
//   state        = $XDG_STATE_HOME/Velmora    (default ~/.local/state/Velmora)
//   legacyConfig = $XDG_CONFIG_HOME/Corvane, legacyData = $XDG_DATA_HOME/Corvane (the former identity)
// A relative or empty XDG value is ignored, as the XDG specification asks; without it and without an
// absolute HOME the folder is absent, and whatever lives there is neither read nor written.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/Platform.h"

namespace corvane {

using EnvironmentLookup = std::function<const char*(const char* name)>;

AppFolders appFoldersFromEnvironment(const EnvironmentLookup& getenv = [](const char* name) { return std::getenv(name); });

std::optional<std::filesystem::path> settingsFile(const AppFolders& folders);        // config/settings.json
std::optional<std::filesystem::path> legacySettingsFile(const AppFolders& folders);  // legacyConfig/settings.json
std::optional<std::filesystem::path> groupsFile(const AppFolders& folders);          // data/groups.json
std::optional<std::filesystem::path> legacyGroupsFile(const AppFolders& folders);    // legacyData/groups.json
std::optional<std::filesystem::path> lastUpdateCheckFile(const AppFolders& folders);  // state/last-update-check

// $XDG_CONFIG_HOME/autostart/velmora.desktop (default ~/.config/autostart), the login item.
std::optional<std::filesystem::path> autostartEntryFile(const EnvironmentLookup& getenv = [](const char* name) {
    return std::getenv(name);
});

}  // namespace corvane
