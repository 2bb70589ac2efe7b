#pragma once
// What a window dragged by its badge would be dropped on: a group's strip, or the title bar of
// another ungrouped window. Whatever lies in front under the pointer hides what is behind it.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "core/Uuid.h"

namespace corvane::WindowGroupDropPolicy {

struct Candidate {
    std::optional<std::string> id;  // a listed window of another application
    Rect frame;                     // in a result: the title-bar strip only
    std::optional<Uuid> groupID;    // the visible strip of this group
    friend bool operator==(const Candidate&, const Candidate&) = default;
};

// How far below a window's top edge the pointer still counts as on its title bar.
inline constexpr double titleBarHeight = 28;

std::optional<Candidate> target(const std::string& sourceID, Point pointer, const std::vector<Candidate>& frontToBack,
                                const std::set<std::string>& groupedIDs);

}  // namespace corvane::WindowGroupDropPolicy
