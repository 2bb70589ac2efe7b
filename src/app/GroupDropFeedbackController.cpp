/*
 * Drives one outline: begin stores a lookup and shows its answer, moves re-ask it, end clears it,
 * and flash shows a timed label.
 */
#include "GroupDropFeedbackController.h"

#include "core/L10n.h"

namespace corvane {

GroupDropFeedbackController::GroupDropFeedbackController(Scheduler& scheduler, RegionOutline* outline)
    : tasks_(scheduler), outline_(outline) {}

void GroupDropFeedbackController::begin(Target target, Point pointer) {
    // Ending first bumps the generation, so a pending flash timer cannot hide this drag's outline.
    end();
    target_ = std::move(target);
    pointerMoved(pointer);
}

void GroupDropFeedbackController::pointerMoved(Point pointer) {
    if (target_) update(target_(pointer));
}

void GroupDropFeedbackController::update(const std::optional<WindowGroupDropPolicy::Candidate>& candidate) {
    if (!candidate) {
        hide();
        return;
    }
    show(candidate->frame, candidate->groupID ? L10n::text("Release to join group") : L10n::text("Release to create group"));
}

void GroupDropFeedbackController::flash(const Rect& frame) {
    end();
    show(frame, L10n::text("Grouped"));
    // Captures the generation after end bumped it; a later begin, flash or end changes it, so this
    // timer then does nothing.
    tasks_.after(flashDuration, [this, shown = generation_] {
        if (generation_ == shown) end();
    });
}

void GroupDropFeedbackController::end() {
    ++generation_;
    target_ = nullptr;
    hide();
}

void GroupDropFeedbackController::show(const Rect& frame, const std::string& title) {
    if (outline_) outline_->show(frame, title);
}

void GroupDropFeedbackController::hide() {
    if (outline_) outline_->hide();
}

}  // namespace corvane
