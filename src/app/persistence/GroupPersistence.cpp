#include "GroupPersistence.h"

#include <cmath>

#include "JsonText.h"
#include "StoredFile.h"
#include "SystemLog.h"

namespace corvane::GroupPersistence {

namespace fs = std::filesystem;

namespace {

// The records that can be read, and the others as they are; absent when the text holds no list.
struct Records {
    std::vector<SavedTabGroup> groups;
    std::vector<nlohmann::json> unreadable;
};

std::optional<Records> decode(std::string_view bytes) {
    auto j = JsonText::parse(bytes);
    if (!j || !j->is_array()) return std::nullopt;
    Records records;
    for (auto& element : *j) {
        if (auto group = SavedTabGroup::fromJson(element)) records.groups.push_back(std::move(*group));
        else records.unreadable.push_back(std::move(element));
    }
    records.groups = mergedSavedGroups(std::move(records.groups));
    return records;
}

enum class Found { nothing, unreadable, malformed, groups };

struct Read {
    Found found = Found::nothing;
    Records records;
};

// What `file` holds; the system log tells why a file that is there cannot be used, or what part.
Read read(const fs::path& file) {
    auto contents = StoredFile::read(file);
    switch (contents.status) {
        case StoredFile::Contents::Status::missing: return {};
        case StoredFile::Contents::Status::unreadable:
            systemLog("Could not read tab groups: " + contents.error);
            return {Found::unreadable, {}};
        case StoredFile::Contents::Status::read: break;
    }
    auto records = decode(contents.bytes);
    if (!records) {
        systemLog("Could not read tab groups: " + file.string() + " is not a valid list of tab groups");
        return {Found::malformed, {}};
    }
    if (!records->unreadable.empty())
        systemLog("Could not read " + std::to_string(records->unreadable.size()) + " of the tab groups in " + file.string() +
                  "; they are kept in the file as they are");
    return {Found::groups, std::move(*records)};
}

}  // namespace

std::vector<SavedTabGroup> load(const std::optional<fs::path>& file, const std::optional<fs::path>& legacyFile,
                               std::vector<nlohmann::json>* unreadable) {
    if (!file) return {};
    StoredFile::removeStaleTemporaries(*file);
    auto current = read(*file);
    auto result = [&](Records& records) {
        if (unreadable) *unreadable = std::move(records.unreadable);
        return std::move(records.groups);
    };
    // Whatever cannot even be read is left for the next save to move aside; a file that was read but
    // holds no list of groups gives way to the former groups at once.
    if (current.found == Found::groups || current.found == Found::unreadable || !legacyFile) return result(current.records);
    auto legacy = read(*legacyFile).records;
    // Saving moves a malformed file aside before the former groups take its place.
    if (!legacy.groups.empty() || !legacy.unreadable.empty()) save(legacy.groups, *file, legacy.unreadable);
    return result(legacy);
}

SaveResult save(const std::vector<SavedTabGroup>& groups, const fs::path& file, const std::vector<nlohmann::json>& unreadable,
                Replacing replacing) {
    auto fail = [](std::string error) {
        systemLog("Could not save tab groups: " + error);
        return SaveResult{std::move(error)};
    };
    for (const auto& g : groups) {
        // JSON has no form for these; writing one would spoil the whole file for the next start.
        if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.width) || !std::isfinite(g.height))
            return fail("the frame of group " + g.id.toString() + " is not a finite number");
    }
    auto records = savedGroupsToJson(groups);
    for (const auto& r : unreadable) records.push_back(r);
    auto bytes = JsonText::pretty(records);
    auto error = replacing == Replacing::ownSave
                     ? StoredFile::writeAtomically(file, bytes)
                     : StoredFile::replace(file, bytes, [](std::string_view found) { return decode(found).has_value(); });
    if (error) return fail(std::move(*error));
    return {};
}

}  // namespace corvane::GroupPersistence
