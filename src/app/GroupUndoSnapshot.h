#pragma once
// What a grouping step can be taken back to: every live group as it was before the step, where
// each listed window stood, and which group was in use.
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TabGroup.h"
#include "core/SavedTabGroup.h"

namespace corvane {

struct GroupUndoSnapshot {
    struct Group {
        Uuid id;
        std::size_t index = 0;  // in the live groups
        std::string name;       // as shown then
        std::optional<std::string> customName;
        std::vector<WindowRef> windows;
        Rect frame;
        bool isZoomed = false;
        std::optional<Rect> zoomRestoreFrame;
        std::string selectedID;
        AutomaticGroupMembership membership;
        AutomaticGroupRule rule;
        // Its saved record and place among the saved groups, and the members still waiting for
        // their windows: an undo gives them back, so a relaunch still completes the group.
        std::optional<SavedTabGroup> saved;
        std::size_t savedIndex = 0;
        std::vector<SavedWindowMember> waiting;
    };
    std::vector<Group> groups;
    std::map<std::string, Rect> frames;  // by membership key
    std::optional<Uuid> activeGroupID;
};

// A saved group deleted while it still waited for all its windows: no window moved, so undo only
// puts its record back in its place, waiting again.
struct DeletedWaitingGroup {
    SavedTabGroup record;
    std::size_t savedIndex = 0;
    std::vector<SavedWindowMember> waiting;
};

struct GroupUndoEntry {
    GroupUndoSnapshot before;
    std::set<Uuid> affectedGroups;
    std::set<std::string> affectedWindows;  // membership keys
    std::optional<DeletedWaitingGroup> deletedWaitingGroup;
};

}  // namespace corvane
