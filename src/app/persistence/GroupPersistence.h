#pragma once
// The saved-groups file: a JSON array of saved groups, pretty-printed with sorted keys.
#include <filesystem>
#include <optional>
#include <vector>

#include "core/SavedTabGroup.h"
#include "platform/SaveResult.h"

namespace corvane::GroupPersistence {

// The groups in file order, read once at start, after removing temporary files that unfinished saves
// left beside `file`. A file that cannot be read or decoded (one bad record spoils all) gives an empty
// list, and it stays on disk until the next save moves it aside. When `file` does not exist or was
// read but not decoded, `legacyFile` is read; a non-empty list from it is written to `file` (moving a
// malformed one aside first) and returned, and the legacy file is left where it is.
std::vector<SavedTabGroup> load(const std::optional<std::filesystem::path>& file,
                               const std::optional<std::filesystem::path>& legacyFile);

// What a save may assume of the file it replaces.
enum class Replacing {
    found,    // read at start or never seen: checked before it is replaced
    ownSave,  // Velmora's own last save: replaced without reading it again
};

// Replaces `file` atomically, creating its folder. A found file that cannot be read or decoded is moved
// aside first and never overwritten. Failures go to the system log as "Could not save tab groups: …"
// and are returned.
SaveResult save(const std::vector<SavedTabGroup>& groups, const std::filesystem::path& file,
                Replacing replacing = Replacing::found);

}  // namespace corvane::GroupPersistence
