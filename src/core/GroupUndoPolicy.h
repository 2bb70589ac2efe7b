#pragma once
// Which groups a grouping step changed, and which windows an undo can give back to them.
// Windows are named by membership key, which outlives a reload of the window list.
#include <set>
#include <string>
#include <vector>

#include "core/Uuid.h"

namespace corvane {

struct UndoGroupLayout {
    Uuid id;
    std::vector<std::string> members;  // tab order
    std::string selected;              // empty when the selected member is none of them
    friend bool operator==(const UndoGroupLayout&, const UndoGroupLayout&) = default;
};

namespace GroupUndoPolicy {

// Groups present on one side only, or whose members differ in any way, order included; a new
// selection alone is no change.
std::set<Uuid> changedGroups(const std::vector<UndoGroupLayout>& before, const std::vector<UndoGroupLayout>& after);

// The layouts rebuilt from the windows still there (`live`) that no other group holds
// (`occupied`): a window goes to the first layout asking for it, a layout left empty is dropped,
// and a selection that did not survive moves to the first member kept.
std::vector<UndoGroupLayout> restore(const std::vector<UndoGroupLayout>& layouts, const std::set<std::string>& live,
                                     std::set<std::string> occupied);

}  // namespace GroupUndoPolicy

}  // namespace corvane
