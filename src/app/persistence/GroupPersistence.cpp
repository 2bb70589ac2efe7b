#include "GroupPersistence.h"

#include <cmath>

#include "JsonText.h"
#include "StoredFile.h"
#include "SystemLog.h"

namespace corvane::GroupPersistence {

namespace fs = std::filesystem;

namespace {

std::optional<std::vector<SavedTabGroup>> decode(std::string_view bytes) {
    auto j = JsonText::parse(bytes);
    return j ? savedGroupsFromJson(*j) : std::nullopt;
}

enum class Found { nothing, unreadable, malformed, groups };

struct Read {
    Found found = Found::nothing;
    std::vector<SavedTabGroup> groups;
};

// What `file` holds; the system log tells why a file that is there cannot be used.
Read read(const fs::path& file) {
    auto contents = StoredFile::read(file);
    switch (contents.status) {
        case StoredFile::Contents::Status::missing: return {};
        case StoredFile::Contents::Status::unreadable:
            systemLog("Could not read tab groups: " + contents.error);
            return {Found::unreadable, {}};
        case StoredFile::Contents::Status::read: break;
    }
    if (auto groups = decode(contents.bytes)) return {Found::groups, std::move(*groups)};
    systemLog("Could not read tab groups: " + file.string() + " is not a valid list of tab groups");
    return {Found::malformed, {}};
}

}  // namespace

std::vector<SavedTabGroup> load(const std::optional<fs::path>& file, const std::optional<fs::path>& legacyFile) {
    if (!file) return {};
    StoredFile::removeStaleTemporaries(*file);
    auto current = read(*file);
    // Whatever cannot even be read is left for the next save to move aside; a file that was read but
    // holds no list of groups gives way to the former groups at once.
    if (current.found == Found::groups || current.found == Found::unreadable || !legacyFile) return current.groups;
    auto legacy = read(*legacyFile).groups;
    // Saving moves a malformed file aside before the former groups take its place.
    if (!legacy.empty()) save(legacy, *file);
    return legacy;
}

SaveResult save(const std::vector<SavedTabGroup>& groups, const fs::path& file, Replacing replacing) {
    auto fail = [](std::string error) {
        systemLog("Could not save tab groups: " + error);
        return SaveResult{std::move(error)};
    };
    for (const auto& g : groups) {
        // JSON has no form for these; writing one would spoil the whole file for the next start.
        if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.width) || !std::isfinite(g.height))
            return fail("the frame of group " + g.id.toString() + " is not a finite number");
    }
    auto bytes = JsonText::pretty(savedGroupsToJson(groups));
    auto error = replacing == Replacing::ownSave
                     ? StoredFile::writeAtomically(file, bytes)
                     : StoredFile::replace(file, bytes, [](std::string_view found) { return decode(found).has_value(); });
    if (error) return fail(std::move(*error));
    return {};
}

}  // namespace corvane::GroupPersistence
