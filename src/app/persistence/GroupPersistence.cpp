#include "GroupPersistence.h"

#include <cmath>

#include "JsonText.h"
#include "StoredFile.h"
#include "SystemLog.h"

namespace corvane::GroupPersistence {

namespace fs = std::filesystem;

namespace {

std::optional<std::vector<SavedCorvane>> decode(std::string_view bytes) {
    auto j = JsonText::parse(bytes);
    return j ? savedGroupsFromJson(*j) : std::nullopt;
}

// Absent when there is no file; an empty list (and a line in the system log) when it cannot be used.
std::optional<std::vector<SavedCorvane>> read(const fs::path& file) {
    auto contents = StoredFile::read(file);
    switch (contents.status) {
        case StoredFile::Contents::Status::missing: return std::nullopt;
        case StoredFile::Contents::Status::unreadable:
            systemLog("Could not read tab groups: " + contents.error);
            return std::vector<SavedCorvane>{};
        case StoredFile::Contents::Status::read: break;
    }
    if (auto groups = decode(contents.bytes)) return groups;
    systemLog("Could not read tab groups: " + file.string() + " is not a valid list of tab groups");
    return std::vector<SavedCorvane>{};
}

}  // namespace

std::vector<SavedCorvane> load(const std::optional<fs::path>& file, const std::optional<fs::path>& legacyFile) {
    if (!file) return {};
    if (auto groups = read(*file)) return *groups;
    if (!legacyFile) return {};
    auto legacy = read(*legacyFile).value_or(std::vector<SavedCorvane>{});
    if (!legacy.empty()) save(legacy, *file);
    return legacy;
}

bool save(const std::vector<SavedCorvane>& groups, const fs::path& file) {
    for (const auto& g : groups) {
        // JSON has no form for these; writing one would spoil the whole file for the next start.
        if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.width) || !std::isfinite(g.height)) {
            systemLog("Could not save tab groups: the frame of group " + g.id.toString() + " is not a finite number");
            return false;
        }
    }
    auto error = StoredFile::replace(file, JsonText::pretty(savedGroupsToJson(groups)),
                                     [](std::string_view bytes) { return decode(bytes).has_value(); });
    if (error) systemLog("Could not save tab groups: " + *error);
    return !error;
}

}  // namespace corvane::GroupPersistence
