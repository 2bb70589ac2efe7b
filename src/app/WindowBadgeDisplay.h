#pragma once
// The badge over the title bar of the focused ungrouped window, as the UI draws it: a handle
// dragged onto another window or strip to group, and the layout button. The controller decides
// where it is and when it shows; the display draws it and reports the drags. At most one exists.
#include <optional>
#include <string>

#include "PointerDragActions.h"
#include "core/Geometry.h"

namespace corvane {

struct WindowBadgeActions {
    // The handle's drag. It ends with the release point when the window was let go outside
    // Velmora's windows (a strip takes a drop on itself), none otherwise.
    PointerDragActions groupDrag;
    PointerDragActions layoutDrag;
};

class WindowBadgeDisplay {
public:
    virtual ~WindowBadgeDisplay() = default;
    virtual void setActions(WindowBadgeActions actions) = 0;
    // A new badge at `frame` (root pixels) for the window `windowID`, whose id its drag carries;
    // not shown yet. It replaces any other.
    virtual void open(const Rect& frame, const std::string& windowID) = 0;
    virtual void setFrame(const Rect& frame) = 0;
    // Shown, it is drawn and takes the pointer; otherwise it is invisible and lets clicks through.
    virtual void setShown(bool shown) = 0;
    virtual void close() = 0;
};

}  // namespace corvane
