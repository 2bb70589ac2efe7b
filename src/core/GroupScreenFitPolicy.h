#pragma once
// Keeping a group on screen when one of its members refused to shrink to the group frame.
#include <optional>
#include <vector>

#include "Geometry.h"

namespace corvane::GroupScreenFitPolicy {

// Where to put a group's top-left so that a member that kept a size larger than the group frame
// still fits `visibleFrame`: shift left/up only as far as needed, never past the visible frame's
// top-left; the group frame's own origin when everything fits.
Point fittedOrigin(const Rect& groupFrame, Size largestMemberSize, const Rect& visibleFrame);

// A group whose middle lies on none of `screens` (its monitor was removed) goes into
// `visibleFrame` below a band of `reservedHeight` for its strip, as near to where it was as fits,
// shrunk only where it is larger; none while it is on a screen.
std::optional<Rect> relocatedFrame(const Rect& groupFrame, const std::vector<Rect>& screens, const Rect& visibleFrame,
                                   double reservedHeight);

}  // namespace corvane::GroupScreenFitPolicy
