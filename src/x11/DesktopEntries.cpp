/*
 * Finds application desktop entries on disk and answers lookups by id, by window class and by MIME
 * type. rescan walks each folder in order, turns each .desktop file's path into an id and parses
 * the file's main group with parseDesktopEntry. It records the id in byId_, pointing either at the
 * entry's slot in entries_ or at SIZE_MAX when the entry is unusable; an id seen in an earlier
 * folder is never replaced. byId, byWindowClass and defaultApplication read only these two tables,
 * so they see what the last rescan found. Size, count and icon limits keep an oversized tree or
 * file from being read whole.
 */
#include "x11/DesktopEntries.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/DesktopEntryFile.h"

namespace corvane::x11 {
namespace {

// Limits: an entry file over 64 KiB is skipped, the scan stops at 20000 entries, and an icon name
// or icon file above its limit is refused.
constexpr std::uintmax_t maxEntryBytes = 64 * 1024;
constexpr std::size_t maxEntries = 20000;
constexpr std::size_t maxIconNameBytes = 1024;
constexpr std::uintmax_t maxIconFileBytes = 4 * 1024 * 1024;

bool hasControlCharacter(std::string_view s) {
    // Any C0 control byte or DEL counts; bytes of 0x80 and above, as found in UTF-8 text, pass.
    return std::any_of(s.begin(), s.end(), [](char c) { return (unsigned char)c < 0x20 || c == 0x7F; });
}

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// Candidate keys for a localised value, most specific first ("Name[de_DE]", "Name[de]", "Name").
std::vector<std::string> localisedKeys(std::string_view key, std::string_view locale) {
    // Worked example for "sr_RS.UTF-8@latin": loc becomes "sr_RS", modifier becomes "@latin" and
    // lang becomes "sr". That gives Name[sr_RS@latin], Name[sr_RS], Name[sr@latin], Name[sr] and
    // Name. For "C", only the plain Name is left.
    std::string loc(locale.substr(0, locale.find('.')));
    std::string modifier;
    if (auto at = std::string(locale).find('@'); at != std::string::npos) modifier = std::string(locale.substr(at));
    if (auto at = loc.find('@'); at != std::string::npos) loc.resize(at);
    const std::string lang = loc.substr(0, loc.find('_'));
    std::vector<std::string> keys;
    auto add = [&](const std::string& l) {
        if (!l.empty()) keys.push_back(std::string(key) + "[" + l + "]");
    };
    if (!modifier.empty()) add(loc + modifier);
    if (loc != lang) add(loc);
    if (!modifier.empty()) add(lang + modifier);
    if (lang != "C" && lang != "POSIX") add(lang);
    keys.emplace_back(key);
    return keys;
}

}  // namespace

bool isSafeIdentifier(std::string_view id) {
    // ".." is refused anywhere in the id, so "a..b" fails too, not only a parent-directory step.
    if (id.empty() || id.size() > 255 || id.find('/') != std::string_view::npos || id.find("..") != std::string_view::npos)
        return false;
    return !hasControlCharacter(id);
}

bool isUsableIconName(std::string_view icon) {
    if (icon.empty() || icon.size() > maxIconNameBytes || hasControlCharacter(icon)) return false;
    // A name without '/' is taken as an icon-theme name; a relative path containing '/' is
    // refused.
    if (icon.front() != '/') return icon.find('/') == std::string_view::npos;
    // A path must not lead the image reader to a device, a pipe or a huge file.
    const std::filesystem::path path(icon);
    const auto extension = path.extension();
    // is_regular_file follows links, so a link to a regular file passes, and the size checked is
    // that of its target.
    if (extension != ".png" && extension != ".svg" && extension != ".xpm") return false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    const auto size = std::filesystem::file_size(path, ec);
    return !ec && size <= maxIconFileBytes;
}

std::optional<DesktopEntry> parseDesktopEntry(std::string id, std::string_view text, std::string_view locale) {
    const auto values = DesktopEntryFile::mainGroup(text);
    auto get = [&](const std::string& k) -> const std::string* {
        auto it = values.find(k);
        return it == values.end() ? nullptr : &it->second;
    };
    // Only the exact value "true" counts; a missing key or any other value reads as false.
    auto isTrue = [&](const char* k) { return get(k) && *get(k) == "true"; };
    // NoDisplay only keeps an entry out of menus (the GTK demos have it): it still names its
    // application's windows. Hidden means the entry was deleted.
    if (!get("Type") || *get("Type") != "Application" || isTrue("Hidden")) return std::nullopt;
    DesktopEntry entry;
    entry.id = std::move(id);
    // The first non-empty value among the localised keys wins; an entry with no name at all is
    // dropped.
    for (const auto& k : localisedKeys("Name", locale)) {
        if (auto v = get(k); v && !v->empty()) {
            entry.name = *v;
            break;
        }
    }
    if (entry.name.empty()) return std::nullopt;
    // An unusable Icon value is left unset rather than dropping the whole entry.
    if (auto v = get("Icon"); v && isUsableIconName(*v)) entry.icon = *v;
    if (auto v = get("StartupWMClass"); v && !v->empty()) entry.startupWMClass = *v;
    // Exec is kept even when empty; Path is kept only when it is absolute.
    if (auto v = get("Exec")) entry.exec = *v;
    entry.noDisplay = isTrue("NoDisplay");
    if (auto v = get("Path"); v && !v->empty() && v->front() == '/') entry.workingDirectory = *v;
    return entry;
}

DesktopEntries::DesktopEntries(std::vector<std::filesystem::path> folders, std::string locale)
    : folders_(std::move(folders)), locale_(std::move(locale)) {
    rescan();
}

std::vector<std::filesystem::path> DesktopEntries::applicationFolders() {
    auto env = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v ? v : "";
    };
    std::vector<std::filesystem::path> folders;
    std::string dataHome = env("XDG_DATA_HOME");
    // Without XDG_DATA_HOME, HOME/.local/share is used; relative paths, here and in XDG_DATA_DIRS,
    // are skipped. The user folder comes first, so its entries mask the system ones in rescan.
    if (dataHome.empty() && !env("HOME").empty()) dataHome = env("HOME") + "/.local/share";
    if (!dataHome.empty() && dataHome[0] == '/') folders.emplace_back(std::filesystem::path(dataHome) / "applications");
    std::string dirs = env("XDG_DATA_DIRS");
    if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
    std::istringstream parts(dirs);
    for (std::string dir; std::getline(parts, dir, ':');)
        if (!dir.empty() && dir[0] == '/') folders.emplace_back(std::filesystem::path(dir) / "applications");
    return folders;
}

std::optional<std::string> DesktopEntries::defaultApplication(std::string_view mimeType) const {
    auto firstKnown = [&](const std::filesystem::path& file, std::string_view section) -> std::optional<std::string> {
        std::ifstream in(file);
        bool inSection = false;
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with('[')) {
                // Any section header ends the previous section; keys count only inside the named
                // section.
                inSection = line == "[" + std::string(section) + "]";
                continue;
            }
            const auto equals = line.find('=');
            if (!inSection || equals == std::string::npos || std::string_view(line).substr(0, equals) != mimeType) continue;
            std::istringstream ids(line.substr(equals + 1));
            for (std::string id; std::getline(ids, id, ';');) {
                // Each listed id, minus ".desktop", is tried in order, and the first one rescan
                // knows is returned. Unknown or masked ids fall through to the next.
                if (id.ends_with(".desktop")) id.resize(id.size() - std::string_view(".desktop").size());
                if (byId(id)) return id;
            }
        }
        return std::nullopt;
    };
    std::vector<std::filesystem::path> lists;
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // Search order: the user's mimeapps.list, then one per XDG_CONFIG_DIRS entry (default
    // /etc/xdg), then one per application folder. The mimeinfo.cache files are consulted only when
    // none of these names a known application.
    if (configHome && configHome[0] == '/') lists.emplace_back(std::filesystem::path(configHome) / "mimeapps.list");
    else if (home && home[0] == '/') lists.emplace_back(std::filesystem::path(home) / ".config/mimeapps.list");
    const char* configDirs = std::getenv("XDG_CONFIG_DIRS");
    std::istringstream dirs(configDirs && *configDirs ? configDirs : "/etc/xdg");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && dir[0] == '/') lists.emplace_back(std::filesystem::path(dir) / "mimeapps.list");
    for (const auto& folder : folders_) lists.push_back(folder / "mimeapps.list");
    for (const auto& list : lists)
        if (auto id = firstKnown(list, "Default Applications")) return id;
    for (const auto& folder : folders_)
        if (auto id = firstKnown(folder / "mimeinfo.cache", "MIME Cache")) return id;
    return std::nullopt;
}

std::string DesktopEntries::messagesLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) return v;
    return "C";
}

void DesktopEntries::rescan() {
    entries_.clear();
    byId_.clear();
    for (const auto& folder : folders_) {
        std::error_code ec;
        std::filesystem::recursive_directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied, ec);
        for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            // Reaching the cap ends the whole scan, not just the current folder.
            if (entries_.size() >= maxEntries) return;
            const auto& path = it->path();
            if (path.extension() != ".desktop" || !it->is_regular_file(ec) || it->file_size(ec) > maxEntryBytes) continue;
            // The desktop-file id: the path below the folder with '/' turned into '-'.
            std::string id = std::filesystem::relative(path, folder, ec).replace_extension().string();
            // Example: folder/kde/app.desktop becomes "kde-app".
            std::replace(id.begin(), id.end(), '/', '-');
            if (!isSafeIdentifier(id) || byId_.count(id)) continue;  // an earlier folder wins
            std::ifstream in(path, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            byId_.emplace(id, entries_.size());  // a hidden entry still masks later folders
            if (auto entry = parseDesktopEntry(id, text, locale_)) {
                entries_.push_back(std::move(*entry));
            } else {
                // SIZE_MAX marks the id as taken but unusable; byId treats it as not found.
                byId_[id] = SIZE_MAX;
            }
        }
    }
}

const DesktopEntry* DesktopEntries::byId(std::string_view id) const {
    // "app.desktop" and "app" find the same entry.
    if (id.ends_with(".desktop")) id.remove_suffix(8);
    auto it = byId_.find(std::string(id));
    return it == byId_.end() || it->second == SIZE_MAX ? nullptr : &entries_[it->second];
}

const DesktopEntry* DesktopEntries::byWindowClass(std::string_view instance, std::string_view windowClass) const {
    // First pass: an exact StartupWMClass match, trying the class before the instance. Second
    // pass: the entry id compared case-insensitively, so class "Editor" finds the entry "editor".
    for (auto wanted : {windowClass, instance}) {
        if (wanted.empty()) continue;
        for (const auto& e : entries_)
            if (e.startupWMClass && *e.startupWMClass == wanted) return &e;
    }
    for (auto wanted : {windowClass, instance}) {
        if (wanted.empty()) continue;
        const std::string folded = lower(wanted);
        for (const auto& e : entries_)
            if (lower(e.id) == folded) return &e;
    }
    return nullptr;
}

}  // namespace corvane::x11
