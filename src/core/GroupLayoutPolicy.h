#pragma once
// Where a screen-region layout puts a group (or a single window, with nothing reserved above it).
#include <optional>

#include "Geometry.h"
#include "GroupLayout.h"
#include "GroupZoomPolicy.h"

namespace corvane::GroupLayoutPolicy {

// The region of `visibleFrame` for `layout`, less a band of `reservedHeight` at its top for the
// tab strip. The first layout remembers the frame before it; later ones keep that memory, and
// `restore` goes back to it.
GroupZoomTransition transition(GroupLayout layout, const Rect& currentFrame, const Rect& visibleFrame,
                               double reservedHeight, const std::optional<Rect>& restoreFrame);

}  // namespace corvane::GroupLayoutPolicy
