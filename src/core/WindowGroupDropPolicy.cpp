/*
 * Finds what a badge-dragged window would drop on by taking the frontmost candidate whose frame
 * holds the pointer.
 */
#include "WindowGroupDropPolicy.h"

#include <algorithm>

namespace corvane::WindowGroupDropPolicy {

std::optional<Candidate> target(const std::string& sourceID, Point pointer, const std::vector<Candidate>& frontToBack,
                                const std::set<std::string>& groupedIDs) {
    // A window already in a group drops onto nothing.
    if (groupedIDs.contains(sourceID)) return std::nullopt;
    auto under = std::find_if(frontToBack.begin(), frontToBack.end(), [&](const Candidate& c) { return c.frame.contains(pointer); });
    if (under == frontToBack.end()) return std::nullopt;
    // A group strip accepts the drop anywhere in its frame.
    if (under->groupID) return *under;
    if (!under->id || *under->id == sourceID || groupedIDs.contains(*under->id)) return std::nullopt;
    // A window at y 100 with height 400 has bar 28, so y 127 hits and y 128 misses. A window
    // shorter than 28 uses its whole height.
    const double bar = std::min(under->frame.height(), titleBarHeight);
    if (pointer.y - under->frame.minY() >= bar) return std::nullopt;
    return Candidate{under->id, {under->frame.origin, {under->frame.width(), bar}}, std::nullopt};
}

}  // namespace corvane::WindowGroupDropPolicy
