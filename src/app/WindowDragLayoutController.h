#pragma once
// A screen-region layout by dragging: the user drags the layout button of a strip or a badge
// across the screen, the region under the pointer is previewed as the frame the window (or its
// group, below the strip's room) would take, and the release lays it out there. Escape cancels.
// The window itself stays where it is during the drag; only the pointer is followed.
#include <functional>
#include <optional>

#include "AccessibilityWindow.h"
#include "RegionOutline.h"
#include "core/GroupLayout.h"
#include "core/Uuid.h"
#include "core/WindowDragLayoutPolicy.h"
#include "platform/Platform.h"

namespace corvane {

struct WindowDragLayoutCallbacks {
    // The group the window belongs to for layout purposes.
    std::function<std::optional<Uuid>(const AccessibilityWindow& window)> groupID;
    // Lays out the group (or the window alone without one): `originalFrame` is the window's frame
    // when the drag began, `visibleFrame` the usable area of the screen it was released on.
    std::function<void(const WindowRef& window, const std::optional<Uuid>& groupID, GroupLayout layout,
                       const Rect& originalFrame, const Rect& visibleFrame)>
        apply;
    // Root pixels per point at a root point, for the strip's room above a group; absent: 1.
    std::function<double(Point rootPoint)> rootPixelsPerPoint;
};

class WindowDragLayoutController {
public:
    WindowDragLayoutController(const Platform& platform, RegionOutline* preview);

    void setCallbacks(WindowDragLayoutCallbacks callbacks) { callbacks_ = std::move(callbacks); }

    // Starts following the pointer for `window`, whose frame is `frame` now; any drag before is
    // cancelled.
    void beginTracking(const WindowRef& window, const Rect& frame, Point pointer);
    void update(Point pointer);
    // The button was let go at `pointer`: the layout under it is applied on the next turn.
    void finish(Point pointer);
    void cancel();

private:
    Platform platform_;
    RegionOutline* preview_;
    TaskScope tasks_;
    WindowDragLayoutCallbacks callbacks_;
    WindowRef window_;
    std::optional<Uuid> initialGroupID_;
    std::optional<WindowDragLayoutPolicy> state_;
    std::optional<Screen> currentScreen_;
    std::optional<GroupLayout> selected_;
};

}  // namespace corvane
