/*
 * Follows the pointer while a layout button is dragged. beginTracking cancels any earlier drag and
 * records the window, its group and a WindowDragLayoutPolicy state; each update picks the region
 * under the pointer and moves the preview outline. finish runs one last update, copies the result,
 * clears every member through cancel, and only then schedules the apply callback for the next
 * turn.
 */
#include "WindowDragLayoutController.h"

#include "TabStripController.h"
#include "core/GroupLayoutPolicy.h"
#include "core/L10n.h"
#include "core/ScreenSnapPolicy.h"

namespace corvane {

WindowDragLayoutController::WindowDragLayoutController(const Platform& platform, RegionOutline* preview)
    : platform_(platform), preview_(preview), tasks_(platform_.scheduler) {}

void WindowDragLayoutController::beginTracking(const WindowRef& window, const Rect& frame, Point pointer) {
    cancel();
    window_ = window;
    // Without a groupID callback the window counts as ungrouped, so no strip band is reserved in
    // the target frame.
    initialGroupID_ = callbacks_.groupID ? callbacks_.groupID(*window) : std::nullopt;
    state_.emplace(frame);
    update(pointer);
}

void WindowDragLayoutController::update(Point pointer) {
    if (!window_ || !state_) return;
    const auto frame = platform_.windows.frame(window_->element);
    // An unreadable frame returns early, leaving the previous selection and preview as they were.
    if (!frame) return;
    const auto screen = screenContaining(platform_.screens.screens(), pointer);
    state_->update(*frame, pointer, screen ? std::optional(screen->frame) : std::nullopt);
    if (!state_->revealedScreen) {
        // Off every screen too: a release there must not apply what was under the pointer before.
        if (preview_) preview_->hide();
        selected_.reset();
        currentScreen_.reset();
        return;
    }
    selected_ = ScreenSnapPolicy::selection(pointer, screen->frame);
    currentScreen_ = screen;
    if (!selected_) {
        if (preview_) preview_->hide();
        return;
    }
    const double scale = callbacks_.rootPixelsPerPoint ? callbacks_.rootPixelsPerPoint(screen->visibleFrame.origin) : 1;
    // The strip's band is reserved only for a window that was grouped when the drag began; an
    // ungrouped one reserves 0.
    const double reserved = initialGroupID_ ? TabStripGeometry::reservedHeight(scale) : 0;
    const auto target =
        GroupLayoutPolicy::transition(*selected_, state_->initialFrame, screen->visibleFrame, reserved, std::nullopt).targetFrame;
    if (preview_) preview_->show(target, L10n::text(title(*selected_)));
}

void WindowDragLayoutController::finish(Point pointer) {
    if (!window_) return;
    update(pointer);
    const auto window = window_;
    const auto layout = selected_;
    const auto groupID = initialGroupID_;
    // state_ is present here because beginTracking sets it together with window_, and cancel
    // clears both.
    const auto initialFrame = state_->initialFrame;
    const auto screen = currentScreen_;
    // Everything needed is copied first, because cancel clears these members and hides the
    // preview.
    cancel();
    if (!layout || !screen) return;
    // Applied once the pointer's report has returned, like every other layout.
    tasks_.nextTurn([this, window, groupID, layout, initialFrame, visible = screen->visibleFrame] {
        if (callbacks_.apply) callbacks_.apply(window, groupID, *layout, initialFrame, visible);
    });
}

void WindowDragLayoutController::cancel() {
    window_.reset();
    state_.reset();
    initialGroupID_.reset();
    selected_.reset();
    currentScreen_.reset();
    if (preview_) preview_->hide();
}

}  // namespace corvane
