#pragma once
// The strips that float above groups, one per live group. The UI draws them; the manager drives
// them through this interface, so every manager behaviour also runs without a screen. Frames are
// X root pixels, like every frame the manager holds.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "TabGroup.h"
#include "core/Geometry.h"
#include "core/TabStripGeometry.h"
#include "core/Uuid.h"

namespace corvane {

// What the strips report; the controller adds the group id before it calls out.
struct TabStripCallbacks {
    std::function<void(const Uuid& groupID, const std::string& windowID)> onSelect;
    // The close button of a tab.
    std::function<void(const Uuid& groupID, const std::string& windowID)> onCloseTab;
    std::function<void(const Uuid& groupID)> onMinimizeGroup;
    std::function<void(const Uuid& groupID)> onCloseGroup;
    // The layout button's drag, as PointerDragActions reports it; for the group's selected member.
    std::function<void(const Uuid& groupID, Point pointer)> onBeginLayoutDrag;
    std::function<void(Point pointer)> onMoveLayoutDrag;
    std::function<void(std::optional<Point> releasedAt)> onEndLayoutDrag;
    // A tab dragged out of the strip and released at `point` (root pixels), or taken out through
    // its menu (no point).
    std::function<void(const Uuid& groupID, const std::string& windowID, std::optional<Point> point)> onDetachTab;
    // The user dragged the strip; the point is the group's new top-left origin.
    std::function<void(const Uuid& groupID, Point origin)> onMoveGroup;
    // The zoom control was clicked.
    std::function<void(const Uuid& groupID)> onToggleZoomGroup;
    // A tab or window dropped on the strip in front of the tab `beforeID`, or at the end without
    // one; a tab of this strip is reordered.
    std::function<void(const Uuid& groupID, const std::string& windowID, const std::optional<std::string>& beforeID)>
        onDropWindow;
    // The zoom control is being dragged: `translation` (root pixels) from where the drag
    // started; the last report has `ended`.
    std::function<void(const Uuid& groupID, Size translation, bool ended)> onResizeGroup;
};

class TabStripController {
public:
    virtual ~TabStripController() = default;
    virtual void setCallbacks(TabStripCallbacks callbacks) = 0;

    // Creates the group's strip, or redraws the existing one (members, titles, selection) and
    // shows it again.
    virtual void show(const GroupRef& group) = 0;
    // Redraws the existing strip and puts it on the group's frame without showing or hiding it
    // (creating it, shown, when the group has none).
    virtual void redraw(const GroupRef& group) = 0;
    virtual void updateFrame(const TabGroup& group) = 0;
    // Puts the strip on the group's virtual desktop, so the window manager shows it there only.
    virtual void moveToDesktop(const TabGroup& group) = 0;
    // Marks the tab selected and brings the strip forward unless hidden.
    virtual void select(const std::string& windowID, const Uuid& groupID) = 0;
    virtual void hide(const Uuid& groupID) = 0;
    virtual void unhide(const Uuid& groupID) = 0;
    virtual void bringToFront(const Uuid& groupID) = 0;
    virtual void close(const Uuid& groupID) = 0;
    // The group whose visible strip is the on-screen window with this number.
    virtual std::optional<Uuid> visibleGroupID(std::uint32_t windowNumber) const = 0;
    // The visible strip's frame in root pixels.
    virtual std::optional<Rect> visibleFrame(const Uuid& groupID) const = 0;
};

}  // namespace corvane
