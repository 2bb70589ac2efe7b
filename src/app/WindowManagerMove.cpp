// Putting a window at a frame: read first, write only when needed, remember what was asked.
#include <cmath>
#include <span>

#include "WindowManager.h"
#include "core/L10n.h"
#include "core/WindowMovePolicy.h"

namespace corvane {

namespace {
// Pause between the position write and the size write in a staged move.
constexpr Seconds stagedSizeDelay{0.15};
}  // namespace

// Reads the live frame first and refreshes the cached frame from it. A window already within
// tolerance of the target clears its pending records and counts as success without a write.
// Otherwise the request is recorded, and the window is either staged or written now.
bool WindowManager::move(const WindowRef& window, const Rect& frame) {
    auto& desktop = platform_.windows;
    const auto current = desktop.frame(window->element);
    if (current) {
        window->frame = *current;
        if (current->isApproximatelyEqual(frame, frameTolerance)) {
            pendingWindowSizes_.erase(window->id);
            unsettledWindowFrames_.erase(window->id);
            return true;
        }
    }
    // The requested size and frame, with the time of the request, are kept until a later move
    // finds the window already there or the window is forgotten as closed.
    pendingWindowSizes_[window->id] = {frame.size, std::nullopt};
    unsettledWindowFrames_[window->id] = {frame, platform_.scheduler.now()};
    // For applications the policy names, the size goes in only after the position has had time to
    // settle.
    if (WindowMovePolicy::requiresSettledPositionBeforeSize(window->bundleIdentifier))
        return moveAfterPositionSettles(window, frame);

    bool succeeded = true;
    WriteBatch batch(desktop);
    // A window that keeps its size is only moved: each write is work for the window manager,
    // which a group dragged by its strip asks of every member at every step.
    const bool resized = !current || std::abs(current->width() - frame.width()) > frameTolerance ||
                         std::abs(current->height() - frame.height()) > frameTolerance;
    // The policy's operations run in its order. When width and height both stay within tolerance,
    // only the first one runs. An unreadable current frame counts as a resize, so every operation
    // runs.
    for (auto operation : resized ? std::span(WindowMovePolicy::operations) : std::span(WindowMovePolicy::operations).first(1)) {
        auto result = operation == WindowMoveOperation::position ? desktop.setPosition(window->element, frame.origin)
                                                                 : desktop.setSize(window->element, frame.size);
        // A failed write does not stop the loop, so the remaining operation is still attempted.
        if (result != WriteResult::ok) succeeded = false;
    }
    // On any failure the cached frame keeps the value read above, not the request.
    if (succeeded) window->frame = frame;
    return succeeded;
}

// Each call stores a fresh token for the window. A later staged move replaces it, so the earlier
// delayed size write finds a different token and does nothing. Only the position write decides the
// returned result.
bool WindowManager::moveAfterPositionSettles(const WindowRef& window, const Rect& frame) {
    const auto token = Uuid::random();
    pendingStagedWindowMoves_[window->id] = token;
    bool positioned = platform_.windows.setPosition(window->element, frame.origin) == WriteResult::ok;

    // The window is held weakly, so the delayed write never keeps it alive and does nothing once
    // it is gone.
    tasks_.after(stagedSizeDelay, [this, weak = std::weak_ptr<AccessibilityWindow>(window), token, frame] {
        auto window = weak.lock();
        if (!window) return;
        auto pending = pendingStagedWindowMoves_.find(window->id);
        if (pending == pendingStagedWindowMoves_.end() || pending->second != token) return;
        pendingStagedWindowMoves_.erase(pending);
        if (platform_.windows.setSize(window->element, frame.size) != WriteResult::ok) {
            setStatus(L10n::text("Cannot resize %@. Check Accessibility permission.", {window->appName}));
            return;
        }
        // The cached frame takes the read-back value only when it lands within tolerance of the
        // request; otherwise it is left as it was.
        if (auto readBack = platform_.windows.frame(window->element);
            readBack && readBack->isApproximatelyEqual(frame, frameTolerance))
            window->frame = *readBack;
    });
    return positioned;
}

}  // namespace corvane
