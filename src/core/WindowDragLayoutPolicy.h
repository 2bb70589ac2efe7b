#pragma once
// One screen-region layout drag: which screen the pointer reveals, and when the drag is off for
// good. The window does not move during the drag; if its size changes all the same, someone is
// resizing it and no layout is applied.
#include <optional>

#include "Geometry.h"

namespace corvane {

struct WindowDragLayoutPolicy {
    static constexpr double resizeTolerance = 2;

    bool isCancelled = false;
    std::optional<Rect> revealedScreen;
    Rect initialFrame;

    explicit WindowDragLayoutPolicy(const Rect& frame) : initialFrame(frame) {}

    void cancel() {
        isCancelled = true;
        revealedScreen.reset();
    }

    // `screen` is the screen under the pointer, none when the pointer is on no screen: then
    // nothing is revealed, so a release there applies nothing.
    void update(const Rect& frame, Point pointer, const std::optional<Rect>& screen) {
        if (isCancelled) return;
        if (std::abs(frame.width() - initialFrame.width()) >= resizeTolerance ||
            std::abs(frame.height() - initialFrame.height()) >= resizeTolerance) {
            cancel();
            return;
        }
        revealedScreen = screen && screen->contains(pointer) ? screen : std::nullopt;
    }

    friend bool operator==(const WindowDragLayoutPolicy&, const WindowDragLayoutPolicy&) = default;
};

}  // namespace corvane
