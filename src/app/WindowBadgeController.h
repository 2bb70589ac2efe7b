#pragma once
// The badge of the focused ungrouped window: which window carries it, where it sits on that
// window's title bar, and when it shows (only with the pointer near it). Its drags are handed to
// the manager with the window they belong to.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "AccessibilityWindow.h"
#include "WindowBadgeDisplay.h"
#include "platform/Platform.h"

namespace corvane {

struct WindowBadgeCallbacks {
    std::function<void(const std::string& windowID, Point pointer)> onBeginGroupDrag;
    std::function<void(Point pointer)> onMoveGroupDrag;
    std::function<void()> onEndGroupDrag;
    // The handle was let go outside Velmora's windows.
    std::function<void(const std::string& windowID, Point point)> onDropOnTitlebar;
    std::function<void(const WindowRef& window, Point pointer)> onBeginLayoutDrag;
    std::function<void(Point pointer)> onMoveLayoutDrag;
    std::function<void(std::optional<Point> releasedAt)> onEndLayoutDrag;
};

class WindowBadgeController {
public:
    static constexpr double width = 72;
    static constexpr double height = 22;

    // `rootPixelsPerPoint` sizes the badge for the screen it is on; absent: 1.
    WindowBadgeController(const Platform& platform, WindowBadgeDisplay* display,
                          std::function<double(Point rootPoint)> rootPixelsPerPoint = {});
    ~WindowBadgeController();

    void setCallbacks(WindowBadgeCallbacks callbacks) { callbacks_ = std::move(callbacks); }

    // The windows that may carry the badge: those not in `groupedIDs` and not minimised.
    void update(const std::vector<WindowRef>& windows, const std::set<std::string>& groupedIDs);
    // The 0.4 s pass: follows the focus and the window's frame. It runs only while on, as the
    // manager's ticks do; the focus and frames change only with the desktop.
    void setTicking(bool on);
    void updatePositions();
    // Shows the badge with the pointer near: every 0.05 s while a badge exists and the pointer
    // moves; a pointer at rest is watched instead of polled.
    void updateVisibility();

    // On the title bar: inside the window manager's band when it draws one (`titleBarHeight`),
    // else near the top of a window that draws its own or whose band is too low for the badge at
    // this scale. Centred across the window.
    static Rect badgeFrame(const Rect& windowFrame, double titleBarHeight, double rootPixelsPerPoint = 1);

private:
    Rect badgeFrameAtScale(const Rect& windowFrame, double titleBarHeight) const;
    void reconcileFocusedWindow();
    void openBadge(const AccessibilityWindow& window);
    void closeBadge();
    void setShown(bool shown);
    void startPointerPolling();
    void pollPointer();
    void stopPointerPolling();
    WindowRef activeWindow() const;

    Platform platform_;
    WindowBadgeDisplay* display_;
    std::function<double(Point rootPoint)> rootPixelsPerPoint_;
    TaskScope tasks_;
    WindowBadgeCallbacks callbacks_;
    std::unordered_map<std::string, WindowRef> trackedWindows_;
    std::optional<std::string> activeWindowID_;
    std::optional<std::string> groupDragWindowID_;  // the focus may move on during the drag
    std::optional<Rect> badgeFrame_;  // of the badge that exists now
    bool shown_ = false;
    std::optional<TaskId> positionTimer_;
    std::optional<TaskId> visibilityTimer_;
    // The pointer as the last poll saw it, and for how many polls in a row it stayed there.
    std::optional<std::pair<Point, std::uint32_t>> polledPointer_;
    int stillPolls_ = 0;
};

}  // namespace corvane
