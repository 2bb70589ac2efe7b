/*
 * Puts a badge on the title bar of the focused window when that window is tracked (neither grouped
 * nor minimized), and passes the badge's group and layout drags to the callbacks. update filters
 * the windows and reconciles focus; a repeating position tick, run while setTicking is on,
 * re-reads focus and the window frame and moves the badge when it shifted. Showing follows the
 * pointer: it is polled every 50 ms, and after four still polls polling gives way to a motion
 * watch where the platform offers one, whose callback restarts polling. Without a display the same
 * state is kept and only drawing is skipped.
 */
#include "WindowBadgeController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/WindowBadgeVisibilityPolicy.h"

namespace corvane {

namespace {
// At a 0.05 s poll, four still polls mean about 0.2 s without pointer motion or button change.
constexpr Seconds positionInterval{0.4};
constexpr Seconds visibilityInterval{0.05};
// Polls that saw the pointer stay put before polling gives way to watching it.
constexpr int stillPollsBeforeWatching = 4;
// Below this the window manager draws a border, not a title bar to hold the badge.
constexpr double minimumTitleBarHeight = 14;
constexpr double titleBarMargin = 1;
constexpr double clientTitleBarInset = 3;
// Moves of half a root pixel or less are ignored, so rounding jitter does not redraw the badge.
constexpr double moveThreshold = 0.5;
// Kept free at the right of a title bar for its buttons (a header bar's three take about 120).
// Titles and a header bar's centre widgets sit in the middle, its buttons at the ends: the badge
// goes halfway between the middle and the right end, where they leave a gap.
constexpr double titleBarButtonsRoom = 130;
}  // namespace

WindowBadgeController::WindowBadgeController(const Platform& platform, WindowBadgeDisplay* display,
                                             std::function<double(Point rootPoint)> rootPixelsPerPoint)
    : platform_(platform), display_(display), rootPixelsPerPoint_(std::move(rootPixelsPerPoint)), tasks_(platform_.scheduler) {
    if (!display_) return;
    display_->setActions(WindowBadgeActions{
        .groupDrag =
            {
                .onBegin =
                    [this](Point pointer) {
                        // The drag belongs to the window focused when it began; a later focus
                        // change does not hand it to another window.
                        groupDragWindowID_ = activeWindowID_;
                        if (groupDragWindowID_ && callbacks_.onBeginGroupDrag)
                            callbacks_.onBeginGroupDrag(*groupDragWindowID_, pointer);
                    },
                .onMove =
                    [this](Point pointer) {
                        if (groupDragWindowID_ && callbacks_.onMoveGroupDrag) callbacks_.onMoveGroupDrag(pointer);
                    },
                .onEnd =
                    [this](std::optional<Point> releasedAt) {
                        // Cleared before calling out, so an end without a begin, or a second end,
                        // does nothing.
                        const auto windowID = std::exchange(groupDragWindowID_, std::nullopt);
                        if (!windowID) return;
                        if (callbacks_.onEndGroupDrag) callbacks_.onEndGroupDrag();
                        // A cancelled drag (Escape, no point) ends the group drag but drops
                        // nothing on a title bar.
                        if (releasedAt && callbacks_.onDropOnTitlebar) callbacks_.onDropOnTitlebar(*windowID, *releasedAt);
                    },
            },
        .layoutDrag =
            {
                .onBegin =
                    [this](Point pointer) {
                        // Without an active window the layout drag is not begun, but moves and the
                        // end are still passed on.
                        if (auto window = activeWindow(); window && callbacks_.onBeginLayoutDrag)
                            callbacks_.onBeginLayoutDrag(window, pointer);
                    },
                .onMove =
                    [this](Point pointer) {
                        if (callbacks_.onMoveLayoutDrag) callbacks_.onMoveLayoutDrag(pointer);
                    },
                .onEnd =
                    [this](std::optional<Point> releasedAt) {
                        if (callbacks_.onEndLayoutDrag) callbacks_.onEndLayoutDrag(releasedAt);
                    },
            },
    });
}

WindowBadgeController::~WindowBadgeController() {
    // A poll timer or an open badge means a motion watch may be set; an empty function clears it,
    // as in stopPointerPolling.
    if (visibilityTimer_ || badgeFrame_) platform_.input.watchPointerMotion({});
    if (!display_) return;
    display_->setActions({});
    if (badgeFrame_) display_->close();
}

// Horizontally, for a window from 0 to 800 at scale 1 and a badge w wide, x = max(400 - w/2,
// min(600 - w/2, 670 - w)): the quarter point wins while w is under 140, and on narrow windows the
// max keeps the badge no further left than centred. A bar under 14 root pixels per scale unit gets
// the full-height badge 3 below the window top; otherwise the badge is centred in the bar, e.g. a
// 20-pixel bar at scale 1 fits min(height, 18).
Rect WindowBadgeController::badgeFrame(const Rect& windowFrame, double titleBarHeight, double rootPixelsPerPoint) {
    const double s = rootPixelsPerPoint;
    const double x = std::max(windowFrame.midX() - width * s / 2,
                              std::min(windowFrame.midX() + windowFrame.width() / 4 - width * s / 2,
                                       windowFrame.maxX() - (titleBarButtonsRoom + width) * s));
    if (titleBarHeight < minimumTitleBarHeight * s)
        return {x, windowFrame.minY() + clientTitleBarInset * s, width * s, height * s};
    const double fitted = std::min(height * s, titleBarHeight - 2 * titleBarMargin * s);
    return {x, windowFrame.minY() + (titleBarHeight - fitted) / 2, width * s, fitted};
}

Rect WindowBadgeController::badgeFrameAtScale(const Rect& windowFrame, double titleBarHeight) const {
    // Without a scale function the scale is 1; otherwise it is taken at the window's origin.
    return badgeFrame(windowFrame, titleBarHeight, rootPixelsPerPoint_ ? rootPixelsPerPoint_(windowFrame.origin) : 1);
}

void WindowBadgeController::update(const std::vector<WindowRef>& windows, const std::set<std::string>& groupedIDs) {
    std::unordered_map<std::string, WindowRef> eligible;
    for (const auto& w : windows)
        if (!groupedIDs.contains(w->id) && platform_.windows.isMinimized(w->element) != true) eligible.emplace(w->id, w);
    // Closed before the tracked map is replaced, so the badge does not stay on a window that was
    // just grouped, minimized or removed.
    if (activeWindowID_ && !eligible.contains(*activeWindowID_)) {
        closeBadge();
        activeWindowID_.reset();
    }
    trackedWindows_ = std::move(eligible);
    reconcileFocusedWindow();
}

WindowRef WindowBadgeController::activeWindow() const {
    if (!activeWindowID_) return nullptr;
    auto it = trackedWindows_.find(*activeWindowID_);
    return it == trackedWindows_.end() ? nullptr : it->second;
}

void WindowBadgeController::reconcileFocusedWindow() {
    // X names the one active window: when it is not a tracked one, no window gets the badge.
    std::optional<std::string> focused;
    if (auto active = platform_.windows.activeWindow())
        for (const auto& [id, window] : trackedWindows_)
            if (window->element == *active) focused = id;
    // Same window, or still none: the badge stays put and the position tick handles moves.
    if (focused == activeWindowID_) return;
    closeBadge();
    activeWindowID_ = focused;
    if (auto window = activeWindow()) openBadge(*window);
}

void WindowBadgeController::openBadge(const AccessibilityWindow& window) {
    // The live frame is preferred over the stored one; an unreadable title bar height counts as 0,
    // which falls under the minimum and puts the badge inside the window's top.
    const Rect frame = platform_.windows.frame(window.element).value_or(window.frame);
    badgeFrame_ = badgeFrameAtScale(frame, platform_.windows.titleBarHeight(window.element).value_or(0));
    // The new badge starts hidden; updateVisibility below decides at once from the pointer.
    shown_ = false;
    if (display_) display_->open(*badgeFrame_, window.id);
    startPointerPolling();
    updateVisibility();
}

void WindowBadgeController::setTicking(bool on) {
    // Turning on twice keeps one timer, and turning off without a timer does nothing.
    if (on == positionTimer_.has_value()) return;
    if (on) {
        positionTimer_ = tasks_.every(positionInterval, [this] { updatePositions(); });
    } else {
        tasks_.cancel(*std::exchange(positionTimer_, std::nullopt));
    }
}

void WindowBadgeController::startPointerPolling() {
    stillPolls_ = 0;
    polledPointer_.reset();
    if (!visibilityTimer_) visibilityTimer_ = tasks_.every(visibilityInterval, [this] { pollPointer(); });
}

void WindowBadgeController::pollPointer() {
    auto& input = platform_.input;
    const std::pair<Point, std::uint32_t> now{input.pointerLocation(), input.pressedMouseButtons()};
    // Both the position and the pressed buttons must match the last poll to count as still; any
    // change resets the count to zero.
    stillPolls_ = polledPointer_ == now ? stillPolls_ + 1 : 0;
    polledPointer_ = now;
    updateVisibility();
    if (stillPolls_ < stillPollsBeforeWatching) return;
    // Watched only where the desktop can tell us of the next motion; elsewhere polling goes on.
    if (input.watchPointerMotion([this] {
            // Motion restarts polling only while a badge is open, so motion after it closed starts
            // nothing.
            if (badgeFrame_) startPointerPolling();
        }))
        tasks_.cancel(*std::exchange(visibilityTimer_, std::nullopt));
}

void WindowBadgeController::stopPointerPolling() {
    if (visibilityTimer_) tasks_.cancel(*std::exchange(visibilityTimer_, std::nullopt));
    // Also clears any motion watch, so no callback can restart polling once the badge is gone.
    platform_.input.watchPointerMotion({});
}

void WindowBadgeController::closeBadge() {
    // Nothing open: polling and the watch start only with a badge, so there is nothing to stop.
    if (!badgeFrame_) return;
    badgeFrame_.reset();
    shown_ = false;
    stopPointerPolling();
    if (display_) display_->close();
}

void WindowBadgeController::updatePositions() {
    reconcileFocusedWindow();
    auto window = activeWindow();
    // Focus moved off the tracked windows, and reconcileFocusedWindow has already closed the
    // badge.
    if (!window || !badgeFrame_) return;
    auto frame = platform_.windows.frame(window->element);
    auto titleBar = platform_.windows.titleBarHeight(window->element);
    // Unreadable: the badge keeps its last place.
    if (!frame || !titleBar) return;
    const Rect moved = badgeFrameAtScale(*frame, *titleBar);
    if (std::abs(moved.minX() - badgeFrame_->minX()) > moveThreshold ||
        std::abs(moved.minY() - badgeFrame_->minY()) > moveThreshold || moved.size != badgeFrame_->size) {
        badgeFrame_ = moved;
        if (display_) display_->setFrame(moved);
    }
    updateVisibility();
}

void WindowBadgeController::updateVisibility() {
    if (!badgeFrame_) return;
    auto& input = platform_.input;
    // Only the lowest button bit counts as a pressed mouse for the visibility policy.
    const bool mouseDown = (input.pressedMouseButtons() & 1u) != 0;
    setShown(WindowBadgeVisibilityPolicy::shouldShow(input.pointerLocation(), *badgeFrame_, shown_, mouseDown));
}

void WindowBadgeController::setShown(bool shown) {
    // Only changes reach the display.
    if (shown == shown_) return;
    shown_ = shown;
    if (display_) display_->setShown(shown);
}

}  // namespace corvane
