/*
 * Turns a frame report from a group's selected window into one action: hold while the group frame
 * is the frame the engine set, else adopt the report, keeping the group's size while a requested
 * size is not yet taken.
 */
#include "GroupFrameSyncPolicy.h"

#include <cmath>

namespace corvane::GroupFrameSyncPolicy {

GroupFrameSyncAction action(const Rect& groupFrame, const Rect& observedSelectedFrame,
                            const std::optional<Rect>& pendingProgrammaticFrame,
                            const std::optional<Size>& pendingProgrammaticSize) {
    if (pendingProgrammaticFrame == groupFrame) return {GroupFrameSyncKind::holdProgrammaticFrame};
    Rect candidate = observedSelectedFrame;
    // Example: requested width 800, observed 802: off by 2, so the group's size is kept and only
    // the origin follows.
    if (pendingProgrammaticSize && (std::abs(candidate.width() - pendingProgrammaticSize->width) > 1 ||
                                    std::abs(candidate.height() - pendingProgrammaticSize->height) > 1))
        candidate.size = groupFrame.size;
    if (candidate == groupFrame) return {};
    return {GroupFrameSyncKind::adoptObservedFrame, candidate};
}

}  // namespace corvane::GroupFrameSyncPolicy
