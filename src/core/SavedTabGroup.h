#pragma once
// The saved record of one tab group, and the saved-groups list as stored on disk.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/AutomaticGroupRule.h"
#include "core/Geometry.h"
#include "core/SavedWindowMember.h"
#include "core/Uuid.h"

namespace corvane {

struct SavedTabGroup {
    Uuid id;
    std::string name;
    std::optional<std::string> customName;
    // In tab order, followed by members still waiting to be restored.
    std::vector<SavedWindowMember> members;
    std::optional<SavedWindowMember> selectedMember;
    // The next three are optional only so older records read; records written by Velmora carry them.
    std::optional<bool> automaticallyIncludesUngroupedWindows;  // absent means off
    std::optional<std::vector<SavedWindowMember>> automaticMembers;
    std::optional<AutomaticGroupRule> automaticRule;  // absent means the default rule
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    Rect frame() const { return {x, y, width, height}; }
    bool collectsAutomatically() const { return automaticallyIncludesUngroupedWindows.value_or(false); }
    AutomaticGroupRule ruleOrDefault() const { return automaticRule.value_or(AutomaticGroupRule{}); }

    // Absent optionals are left out; the id is written in the canonical upper-case form.
    nlohmann::json toJson() const;
    // Unknown keys are ignored; a missing required key or a wrong type fails.
    static std::optional<SavedTabGroup> fromJson(const nlohmann::json& j);

    friend bool operator==(const SavedTabGroup&, const SavedTabGroup&) = default;
};

nlohmann::json savedGroupsToJson(const std::vector<SavedTabGroup>& groups);
// All or nothing: one malformed record makes the whole list unreadable.
std::optional<std::vector<SavedTabGroup>> savedGroupsFromJson(const nlohmann::json& j);

// Records as read from a file that may have been edited by hand: the first record of an id takes the
// members of later ones that it lacks, and a member listed twice with the same window number (one
// window) is kept once. Members without a number are kept as they are, since two windows of one
// application may well share a title.
std::vector<SavedTabGroup> mergedSavedGroups(std::vector<SavedTabGroup> groups);

}  // namespace corvane
