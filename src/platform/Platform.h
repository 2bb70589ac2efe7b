#pragma once
// Everything the manager asks of the desktop, gathered so one value wires either backend.
#include <filesystem>
#include <optional>

#include "platform/Input.h"
#include "platform/Scheduler.h"
#include "platform/Screens.h"
#include "platform/SettingsStore.h"
#include "platform/Thumbnails.h"
#include "platform/WindowAccess.h"
#include "platform/WindowList.h"
#include "platform/Workspace.h"

namespace corvane {

// Where lasting data lives; a folder is absent when it cannot be determined.
struct AppFolders {
    std::optional<std::filesystem::path> config;        // settings.json
    std::optional<std::filesystem::path> data;          // groups.json
    std::optional<std::filesystem::path> state;         // lifecycle.log
    std::optional<std::filesystem::path> legacyConfig;  // the former identity's settings
    std::optional<std::filesystem::path> legacyData;    // the former identity's groups
};

struct Platform {
    Scheduler& scheduler;
    WindowAccess& windows;
    WindowList& windowList;
    Workspace& workspace;
    Permission& permission;
    Screens& screens;
    Input& input;
    Thumbnails& thumbnails;
    SettingsStore& settings;
    AppFolders folders;
};

}  // namespace corvane
