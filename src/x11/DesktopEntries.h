#pragma once
// The XDG application folders' desktop entries: how a window's hints become an application id,
// a name and a launch command. Only ids that pass `isSafeIdentifier` ever reach a path.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corvane::x11 {

// Non-empty, at most 255 bytes, no '/', no "..", no control characters.
bool isSafeIdentifier(std::string_view id);

// An Icon value fit to hand on: at most 1024 bytes, no control characters, and either a theme
// name without '/' or an absolute path to a regular .png, .svg or .xpm file of at most 4 MiB.
bool isUsableIconName(std::string_view icon);

struct DesktopEntry {
    std::string id;  // the desktop-file id without ".desktop"
    std::string name;
    std::optional<std::string> icon;  // only when usable
    std::optional<std::string> startupWMClass;
    std::string exec;  // as written, escapes of the value undone; DesktopEntryCommand reads it
    std::optional<std::string> workingDirectory;  // Path, when absolute
    bool noDisplay = false;  // kept out of menus; it still names its application's windows
};

// Parses one entry's text; nullopt when it is no application or a deleted (Hidden) one.
std::optional<DesktopEntry> parseDesktopEntry(std::string id, std::string_view text, std::string_view locale);

class DesktopEntries {
public:
    // Folders in priority order; `locale` as in LC_MESSAGES ("de_DE.UTF-8").
    DesktopEntries(std::vector<std::filesystem::path> folders, std::string locale);
    // $XDG_DATA_HOME/applications, then each $XDG_DATA_DIRS/applications.
    static std::vector<std::filesystem::path> applicationFolders();
    static std::string messagesLocale();

    void rescan();
    const DesktopEntry* byId(std::string_view id) const;
    const std::vector<DesktopEntry>& all() const { return entries_; }
    // The entry the desktop opens this MIME type with: the first default of the mimeapps.list
    // files (user's first) naming a known entry, else the first such of the mimeinfo.cache files.
    std::optional<std::string> defaultApplication(std::string_view mimeType) const;
    // StartupWMClass equal to the class (then the instance), else an entry named after either.
    const DesktopEntry* byWindowClass(std::string_view instance, std::string_view windowClass) const;

private:
    std::vector<std::filesystem::path> folders_;
    std::string locale_;
    std::vector<DesktopEntry> entries_;
    std::unordered_map<std::string, std::size_t> byId_;
};

}  // namespace corvane::x11
