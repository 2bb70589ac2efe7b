#pragma once
// A group frame read from the saved-groups file is only a wish: the file may be old, edited by hand
// or hostile, and the screens may have changed since it was written. Windows are moved to the frame
// a saved group gets, so it must never be one that shrinks them out of use or puts them off screen.
#include <vector>

#include "Geometry.h"

namespace corvane::SavedGroupFramePolicy {

inline constexpr Size minimumSize{200, 150};

// `wish` in finite whole pixels, at least `minimumSize` (the whole area where that is smaller), at most the area
// and inside it. The area is the one of `areas` (primary first) that holds the wish's centre, else
// the one it overlaps most, else the first; without areas, the range X coordinates can take.
Rect usable(const Rect& wish, const std::vector<Rect>& areas);

}  // namespace corvane::SavedGroupFramePolicy
