#pragma once
// A card shows its window controls only while the pointer is in the corner that holds them.
#include "Geometry.h"

namespace corvane::WindowPreviewControlsVisibilityPolicy {

inline constexpr Size hotspotSize{96, 48};

// `pointer` and `card` in the card's own coordinates, origin at its top-left corner.
inline bool shouldShowControls(Point pointer, const Rect& card) {
    return card.contains(pointer) && Rect(card.origin, hotspotSize).contains(pointer);
}

}  // namespace corvane::WindowPreviewControlsVisibilityPolicy
