#pragma once
// A labelled outline over part of the screen: where a dropped window would land, or the region a
// layout drag would give a window. Drawn above every window, it never takes the focus or the
// pointer. Frames are X root pixels.
#include <string>

#include "core/Geometry.h"

namespace corvane {

class RegionOutline {
public:
    virtual ~RegionOutline() = default;
    virtual void show(const Rect& frame, const std::string& title) = 0;
    virtual void hide() = 0;
};

}  // namespace corvane
