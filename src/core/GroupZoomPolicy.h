#pragma once
// Maximising a group and returning it to the frame it had before.
#include <optional>

#include "Geometry.h"

namespace corvane {

// The frame a group goes to, and the frame a later restore brings back (none once restored).
struct GroupZoomTransition {
    Rect targetFrame;
    std::optional<Rect> nextRestoreFrame;
    friend bool operator==(const GroupZoomTransition&, const GroupZoomTransition&) = default;
};

namespace GroupZoomPolicy {

// A window maximised to the visible frame: each edge within a few pixels of it.
bool coversVisibleFrame(const Rect& frame, const Rect& visibleFrame);
// A frame that a maximise in steps passes through, not yet covering the visible frame: up against
// its top, the full height (fluxbox sets the height first, then the width) or not yet (fluxbox
// moves a window drawing its own decoration there before it grows it). Also where a window
// maximised in height only, or dragged to the top, stays. A frame as wide as the screen below the
// top is not one: openbox shows one a moment while it restores a window.
bool mayBeHalfwayMaximized(const Rect& frame, const Rect& visibleFrame);

// The visible frame below a band of `reservedHeight` left for the tab strip; never under 180 high.
Rect maximizedContentFrame(const Rect& visibleFrame, double reservedHeight);

// Zooms in, remembering the current frame, or back out to the remembered one.
GroupZoomTransition toggle(const Rect& currentFrame, const Rect& maximizedFrame, const std::optional<Rect>& restoreFrame);

// A move keeps the size and whatever the group would be restored to.
GroupZoomTransition move(const Rect& currentFrame, Point to, const std::optional<Rect>& restoreFrame);

// The frame a group takes from its front window after the user or the window manager moved it.
// A window maximised to the visible frame maximises the group, below the strip's band, or restores
// a group it had maximised before; a frame reaching into that band comes down below it (shorter
// only where the screen ends), so the strip always has room on screen.
GroupZoomTransition adoptWindowFrame(const Rect& observedFrame, const Rect& currentFrame, const Rect& visibleFrame,
                                     double reservedHeight, const std::optional<Rect>& restoreFrame);

}  // namespace GroupZoomPolicy

}  // namespace corvane
