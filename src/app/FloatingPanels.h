#pragma once
// The panels the manager's controllers draw through, besides the strips and the switcher. Any of
// them may be absent (the window listing draws nothing); the controllers behave the same.
#include <functional>

#include "core/Geometry.h"

namespace corvane {

class GroupWindowCloseController;
class RegionOutline;
class WindowBadgeDisplay;
class WindowSearchDisplay;

struct FloatingPanels {
    WindowBadgeDisplay* badge = nullptr;
    RegionOutline* dropFeedback = nullptr;
    RegionOutline* layoutPreview = nullptr;
    // Without it nothing is closed while confirmation is asked for.
    GroupWindowCloseController* closeConfirmation = nullptr;
    // The desktop's scale at a root point: root pixels per point of the strips' and badge's
    // design, so they keep their physical size on a scaled screen. Absent: 1.
    std::function<double(Point rootPoint)> rootPixelsPerPoint;
    // Without it the quick search lists and acts the same, and nothing is drawn.
    WindowSearchDisplay* search = nullptr;
};

}  // namespace corvane
