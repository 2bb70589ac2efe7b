// The badge of the focused ungrouped window, the outline that follows its drag, and the layout
// drags of badges and strips, wired to the group operations.
#include "GroupDropFeedbackController.h"
#include "WindowBadgeController.h"
#include "WindowDragLayoutController.h"
#include "WindowManager.h"

namespace corvane {

// Creates the drop feedback, layout drag and badge controllers, then routes their callbacks back
// into this manager. The pointers must exist before any badge callback or refreshWindowBadges
// runs, since those use them without checks.
void WindowManager::installWindowBadges() {
    groupDropFeedback_ = std::make_unique<GroupDropFeedbackController>(platform_.scheduler, panels_.dropFeedback);
    windowDragLayoutController_ = std::make_unique<WindowDragLayoutController>(platform_, panels_.layoutPreview);
    windowDragLayoutController_->setCallbacks(WindowDragLayoutCallbacks{
        .groupID = [this](const AccessibilityWindow& window) { return layoutGroupID(window); },
        .apply =
            [this](const WindowRef& window, const std::optional<Uuid>& groupID, GroupLayout layout, const Rect& originalFrame,
                   const Rect& visibleFrame) {
                // The window may have joined or left a group since the drag began.
                if (layoutGroupID(*window) != groupID) return;
                // With a group id, the whole group is laid out; without one, only the dragged
                // window is.
                if (groupID)
                    layoutGroup(*groupID, layout, originalFrame, visibleFrame);
                else
                    layoutUngroupedWindow(window, layout, originalFrame, visibleFrame);
            },
        .rootPixelsPerPoint = panels_.rootPixelsPerPoint,
    });
    windowBadgeController_ = std::make_unique<WindowBadgeController>(platform_, panels_.badge, panels_.rootPixelsPerPoint);
    windowBadgeController_->setCallbacks(WindowBadgeCallbacks{
        .onBeginGroupDrag =
            [this](const std::string& windowID, Point pointer) {
                // Each pointer position is turned into a drop target by groupDropTarget at the
                // moment the feedback asks, not once when the drag starts.
                groupDropFeedback_->begin([this, windowID](Point at) { return groupDropTarget(windowID, at); }, pointer);
            },
        .onMoveGroupDrag = [this](Point pointer) { groupDropFeedback_->pointerMoved(pointer); },
        .onEndGroupDrag = [this] { groupDropFeedback_->end(); },
        .onDropOnTitlebar =
            [this](const std::string& windowID, Point point) {
                // Grouping is deferred to the next turn, so it runs outside the badge controller's
                // own callback.
                tasks_.nextTurn([this, windowID, point] { groupWindow(windowID, point); });
            },
        .onBeginLayoutDrag = [this](const WindowRef& window, Point pointer) { beginLayoutDrag(window, pointer); },
        .onMoveLayoutDrag = [this](Point pointer) { windowDragLayoutController_->update(pointer); },
        .onEndLayoutDrag = [this](std::optional<Point> releasedAt) { endLayoutDrag(releasedAt); },
    });
}

void WindowManager::beginLayoutDrag(const WindowRef& window, Point pointer) {
    // Any earlier layout drag is cancelled first. If the window's frame cannot be read, no
    // tracking starts.
    windowDragLayoutController_->cancel();
    if (auto frame = platform_.windows.frame(window->element)) windowDragLayoutController_->beginTracking(window, *frame, pointer);
}

void WindowManager::endLayoutDrag(std::optional<Point> releasedAt) {
    // A release point applies the layout; no release point, such as an aborted drag, cancels it.
    if (releasedAt)
        windowDragLayoutController_->finish(*releasedAt);
    else
        windowDragLayoutController_->cancel();
}

void WindowManager::refreshWindowBadges() {
    // The update is deferred to the next turn and reads windows_ and the grouped ids as they are
    // then, not at the time of the call.
    tasks_.nextTurn([this] { windowBadgeController_->update(windows_, groupedWindowIDs()); });
}

}  // namespace corvane
