#pragma once
// Every key of the settings store, with its stored form and the value an absent or mistyped
// entry reads as. Each setting type reads and writes its own keys through these names.
#include <string_view>

namespace corvane::SettingsKeys {

// UTF-8 JSON object: action key -> shortcut. Absent: the built-in group shortcuts.
inline constexpr std::string_view groupNavigationShortcuts = "groupNavigationShortcuts";
// UTF-8 JSON shortcut object. Absent: key code 5 with Ctrl+Alt (modifier value 786432).
inline constexpr std::string_view addToGroupShortcut = "addToGroupShortcut";
// "thumbnails", "icons" or "titles". Absent: "thumbnails".
inline constexpr std::string_view windowPreviewStyle = "windowPreviewStyle";
// Number, 0.75 to 1.5. Absent: 1.0.
inline constexpr std::string_view windowPreviewThumbnailScale = "windowPreviewThumbnailScale";
// Number, 0.75 to 1.5. Absent: 1.0.
inline constexpr std::string_view windowPreviewIconScale = "windowPreviewIconScale";
// UTF-8 JSON object. Absent: the applications row shown, automatic source, nothing pinned.
inline constexpr std::string_view previewApplicationSettings = "previewApplicationSettings";
// UTF-8 JSON array. Absent: no favourite windows.
inline constexpr std::string_view previewFavoriteWindows = "previewFavoriteWindows";
// UTF-8 JSON object. Absent: no usage recorded.
inline constexpr std::string_view frequentApplicationUsage = "frequentApplicationUsage";
// Boolean. Absent: false.
inline constexpr std::string_view recentWindowOrderEnabled = "recentWindowOrderEnabled";
// Boolean. Absent: true.
inline constexpr std::string_view applicationPriorityEnabled = "applicationPriorityEnabled";
// Array of strings. Absent: empty.
inline constexpr std::string_view applicationPriorityOrder = "applicationPriorityOrder";
// Object of string -> number. Absent: empty.
inline constexpr std::string_view applicationPriorities = "applicationPriorities";
// Boolean. Absent: true.
inline constexpr std::string_view confirmBeforeClosingGroupWindow = "confirmBeforeClosingGroupWindow";

}  // namespace corvane::SettingsKeys
