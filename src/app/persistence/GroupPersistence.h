#pragma once
// The saved-groups file: a JSON array of saved groups, pretty-printed with sorted keys.
#include <filesystem>
#include <optional>
#include <vector>

#include "core/SavedTabGroup.h"
#include "platform/SaveResult.h"

namespace corvane::GroupPersistence {

// The groups in file order, read once at start, after removing temporary files that unfinished saves
// left beside `file`. A record that cannot be read does not spoil the others: it goes to `unreadable`
// as it was, for save to write back. Records of one id are merged (mergedSavedGroups). A file that
// cannot be read or holds no list gives an empty list, and it stays on disk until the next save
// moves it aside. When `file` does not exist or holds no list, `legacyFile` is read; what it holds is
// written to `file` (moving a malformed one aside first) and returned, and the legacy file is left
// where it is.
std::vector<SavedTabGroup> load(const std::optional<std::filesystem::path>& file,
                               const std::optional<std::filesystem::path>& legacyFile,
                               std::vector<nlohmann::json>* unreadable = nullptr);

// What a save may assume of the file it replaces.
enum class Replacing {
    found,    // read at start or never seen: checked before it is replaced
    ownSave,  // Velmora's own last save: replaced without reading it again
};

// Replaces `file` atomically with `groups` followed by the `unreadable` records of the last load,
// creating its folder. A found file that cannot be read or holds no list is moved aside first and
// never overwritten. Failures go to the system log as "Could not save tab groups: …" and are
// returned.
SaveResult save(const std::vector<SavedTabGroup>& groups, const std::filesystem::path& file,
                const std::vector<nlohmann::json>& unreadable = {}, Replacing replacing = Replacing::found);

}  // namespace corvane::GroupPersistence
