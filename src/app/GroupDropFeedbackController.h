#pragma once
// While the badge of a window is dragged, the window under the pointer is outlined with what a
// release would do; after a drop that grouped, the group's strip flashes "Grouped" for a moment.
#include <functional>
#include <optional>

#include "RegionOutline.h"
#include "core/WindowGroupDropPolicy.h"
#include "platform/Scheduler.h"

namespace corvane {

class GroupDropFeedbackController {
public:
    using Target = std::function<std::optional<WindowGroupDropPolicy::Candidate>(Point pointer)>;

    static constexpr Seconds flashDuration{0.45};

    GroupDropFeedbackController(Scheduler& scheduler, RegionOutline* outline);

    // A drag starts: `target` tells what lies under the pointer, asked now and on every move.
    void begin(Target target, Point pointer);
    void pointerMoved(Point pointer);
    void update(const std::optional<WindowGroupDropPolicy::Candidate>& candidate);
    // Shows "Grouped" over `frame` (root pixels) until `flashDuration` has passed, unless a later
    // drag or flash takes the outline first.
    void flash(const Rect& frame);
    void end();

private:
    void show(const Rect& frame, const std::string& title);
    void hide();

    TaskScope tasks_;
    RegionOutline* outline_;
    Target target_;
    int generation_ = 0;
};

}  // namespace corvane
