#pragma once
// The frames groups were just given while a window joins them: until the joining window reports
// that frame, its half-way frame must not shrink or shift the group.
#include <optional>
#include <unordered_map>

#include "Geometry.h"

namespace corvane {

template <class ID>
struct GroupJoinFrameProtection {
    std::unordered_map<ID, Rect> frames;

    // A later join into the same group replaces the protected frame.
    void begin(const ID& groupID, const Rect& targetFrame) { frames.insert_or_assign(groupID, targetFrame); }

    std::optional<Rect> targetFrame(const ID& groupID) const {
        auto found = frames.find(groupID);
        if (found == frames.end()) return std::nullopt;
        return found->second;
    }

    void end(const ID& groupID) { frames.erase(groupID); }
};

}  // namespace corvane
