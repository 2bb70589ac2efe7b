#pragma once
// What a group does with the frame its front window reports: follow it, ignore it, or hold the
// frame the engine itself has just set.
#include <optional>

#include "Geometry.h"

namespace corvane {

enum class GroupFrameSyncKind { adoptObservedFrame, none, holdProgrammaticFrame };

struct GroupFrameSyncAction {
    GroupFrameSyncKind kind = GroupFrameSyncKind::none;
    Rect frame{};  // set for adoptObservedFrame only
    friend bool operator==(const GroupFrameSyncAction&, const GroupFrameSyncAction&) = default;
};

namespace GroupFrameSyncPolicy {

// A window that has not yet taken the size the engine asked for (more than 1 point off) passes
// on its movements only, never its stale size.
GroupFrameSyncAction action(const Rect& groupFrame, const Rect& observedSelectedFrame,
                            const std::optional<Rect>& pendingProgrammaticFrame,
                            const std::optional<Size>& pendingProgrammaticSize);

}  // namespace GroupFrameSyncPolicy

}  // namespace corvane
