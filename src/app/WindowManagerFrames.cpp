// Keeping a group's members on one frame: following the front window when the user moves or
// resizes it, the strip's move, resize and zoom, screen-region layouts, and the short protection
// while a joining window settles.
#include <algorithm>
#include <cmath>

#include "WindowManager.h"
#include "core/GroupFrameSyncPolicy.h"
#include "core/GroupLayoutPolicy.h"
#include "core/GroupScreenFitPolicy.h"
#include "core/GroupZoomPolicy.h"
#include "core/L10n.h"

namespace corvane {

namespace {
constexpr double minimumResizeWidth = 320;
constexpr double minimumResizeHeight = 180;
constexpr Seconds joinCheckDelay{3.0};
// How long a written frame may stay unreported before the read is believed again.
constexpr Seconds unsettledFrameLifetime{1.0};
// How long a frame a maximise may pass through waits for the maximise to complete; a window
// maximised one way, or dragged to the top, is followed after it, within the ticks' quiet period.
constexpr Seconds secondMaximizeStepWait{0.3};
// A terminal sizes itself down to whole character cells: at most one cell short of what it was asked.
constexpr double characterCellSlack = 40;

bool isWithinTolerance(Size a, Size b) {
    return std::abs(a.width - b.width) <= WindowManager::frameTolerance &&
           std::abs(a.height - b.height) <= WindowManager::frameTolerance;
}

std::string integerText(double value) { return std::to_string(static_cast<long long>(std::trunc(value))); }
}  // namespace

void WindowManager::moveMembers(const TabGroup& group, const Rect& frame, const WindowRef& except) {
    WriteBatch batch(platform_.windows);
    for (const auto& w : group.windows)
        if (w != except) move(w, frame);
}

void WindowManager::syncExternallyChangedGroupFrames() {
    if (!trusted_) return;
    const auto memberIDs = groupedWindowIDs();
    std::erase_if(pendingWindowSizes_, [&](const auto& entry) { return !memberIDs.contains(entry.first); });
    const Seconds now = platform_.scheduler.now();
    std::erase_if(unsettledWindowFrames_, [&](const auto& entry) {
        return !memberIDs.contains(entry.first) || now - entry.second.writtenAt > unsettledFrameLifetime;
    });
    std::erase_if(halfwayMaximizeFrames_, [&](const auto& entry) { return !memberIDs.contains(entry.first); });

    std::vector<std::pair<Uuid, std::string>> fullScreenInFront;
    for (const auto& group : groups_) {
        if (resizeStartFrames_.contains(group->id)) continue;
        auto selected = std::find_if(group->windows.begin(), group->windows.end(),
                                     [&](const WindowRef& w) { return w->id == group->selectedID; });
        if (selected == group->windows.end()) continue;
        const WindowRef window = *selected;
        const auto read = platform_.windows.frame(window->element);
        if (!read) continue;
        // A full-screen member covers its screen for a while; the group keeps its own frame,
        // which the window manager gives the window back when it leaves full screen.
        if (platform_.windows.isFullScreen(window->element) == true) continue;

        if (auto unsettled = unsettledWindowFrames_.find(window->id); unsettled != unsettledWindowFrames_.end()) {
            // Our own write is still on its way; what the read shows is not the user's doing. Only
            // the position tells: a size the window refuses is the pending-size rule's business.
            const Point written = unsettled->second.frame.origin;
            if (std::abs(read->minX() - written.x) > frameTolerance || std::abs(read->minY() - written.y) > frameTolerance)
                continue;
            unsettledWindowFrames_.erase(unsettled);
        }
        if (awaitsSecondMaximizeStep(*group, *window, *read)) continue;

        Rect observed = read->isApproximatelyEqual(group->frame, frameTolerance) ? group->frame : *read;
        // A maximise is the window manager answering the user, never a size of ours on its way.
        if (pendingWindowSizes_.contains(window->id))
            if (auto where = screen({read->midX(), read->midY()});
                where && GroupZoomPolicy::coversVisibleFrame(*read, axVisibleFrame(*where)))
                pendingWindowSizes_.erase(window->id);
        if (auto pending = pendingWindowSizes_.find(window->id); pending != pendingWindowSizes_.end()) {
            auto& [requested, answered] = pending->second;
            if (isWithinTolerance(read->size, requested) || (answered && !isWithinTolerance(read->size, *answered)))
                pendingWindowSizes_.erase(pending);
            else if (!answered) {
                answered = read->size;
                // Larger than asked: a minimum size the group cannot have. A little smaller is
                // only a terminal rounding to its character cells.
                if (read->width() > requested.width + frameTolerance || read->height() > requested.height + frameTolerance)
                    setStatus(L10n::text("Could not resize %@ to the tab group size; the group size was preserved",
                                         {window->appName}));
            }
        }
        auto pendingSize = pendingWindowSizes_.find(window->id);
        const auto action = GroupFrameSyncPolicy::action(
            group->frame, observed, groupJoinFrameProtection_.targetFrame(group->id),
            pendingSize == pendingWindowSizes_.end() ? std::nullopt : std::optional<Size>(pendingSize->second.requested));
        if (action.kind == GroupFrameSyncKind::adoptObservedFrame)
            adoptMemberFrame(group, window, *read, action.frame);
        else if (auto shown = followBackMembers(group))
            fullScreenInFront.emplace_back(group->id, *shown);
    }
    // A member behind that went full screen over the front one is what the person looks at now.
    for (const auto& [groupID, windowID] : fullScreenInFront) activate(groupID, windowID, false);
}

bool WindowManager::awaitsSecondMaximizeStep(const TabGroup& group, const AccessibilityWindow& window, const Rect& read) {
    // Most reads are the group's own frame: no screen is looked up for them.
    const bool halfway = !read.isApproximatelyEqual(group.frame, frameTolerance) && [&] {
        auto where = screen({read.midX(), read.midY()});
        return where && GroupZoomPolicy::mayBeHalfwayMaximized(read, axVisibleFrame(*where));
    }();
    if (!halfway) {
        halfwayMaximizeFrames_.erase(window.id);
        return false;
    }
    const Seconds now = platform_.scheduler.now();
    auto [seen, first] = halfwayMaximizeFrames_.try_emplace(window.id, HalfwayMaximizeFrame{read, now});
    if (!first && seen->second.frame != read) seen->second = {read, now};
    return now - seen->second.seenAt < secondMaximizeStepWait;
}

void WindowManager::adoptMemberFrame(const GroupRef& group, const WindowRef& window, const Rect& read, const Rect& frame) {
    window->frame = read;
    auto where = screen({frame.midX(), frame.midY()});
    if (where)
        takeZoomTransition(*group, GroupZoomPolicy::adoptWindowFrame(frame, group->frame, axVisibleFrame(*where),
                                                                     stripReservedHeight(where->frame.origin), zoomRestoreFrame(group->id)));
    else
        group->frame = frame;
    // The member goes too when the group could not take its frame as it was.
    moveMembers(*group, group->frame, group->frame == frame ? window : nullptr);
    if (tabStrips_) tabStrips_->updateFrame(*group);
    syncSavedGroup(group);
    setStatus(L10n::text("Synchronized resized window across tab group"));
}

// Only a maximise or full screen is taken from a window behind the front one: its other frame
// changes are a terminal's rounding or our own writes landing, and following them would make the
// group thrash. Answers the id of a member behind that went full screen in front of the others.
std::optional<std::string> WindowManager::followBackMembers(const GroupRef& group) {
    for (const auto& window : group->windows) {
        if (window->id == group->selectedID || unsettledWindowFrames_.contains(window->id)) continue;
        if (platform_.windows.isFullScreen(window->element) == true) {
            if (isStackedAboveSelected(*group, *window)) return window->id;
            continue;
        }
        const auto read = platform_.windows.frame(window->element);
        if (!read) continue;
        auto where = screen({read->midX(), read->midY()});
        if (!where || !GroupZoomPolicy::coversVisibleFrame(*read, axVisibleFrame(*where))) continue;
        if (group->frame == GroupZoomPolicy::maximizedContentFrame(axVisibleFrame(*where), stripReservedHeight(where->frame.origin)))
            continue;
        adoptMemberFrame(group, window, *read, *read);
        return std::nullopt;
    }
    return std::nullopt;
}

bool WindowManager::isStackedAboveSelected(const TabGroup& group, const AccessibilityWindow& window) {
    const auto selected = windowWithID(group.windows, group.selectedID);
    const auto stacked = platform_.windowList.onScreenWindows();
    if (!selected || !stacked || !window.windowNumber) return false;
    for (const auto& entry : *stacked) {  // front to back
        if (entry.number == *window.windowNumber) return true;
        if (entry.number == selected->windowNumber) return false;
    }
    return false;
}

void WindowManager::fitGroupToScreen(const GroupRef& group) {
    Size largest = group->frame.size;
    for (const auto& w : group->windows) {
        auto f = platform_.windows.frame(w->element);
        if (!f) continue;
        largest = {std::max(largest.width, f->width()), std::max(largest.height, f->height())};
    }
    if (largest == group->frame.size) return;
    auto where = screen({group->frame.midX(), group->frame.midY()});
    if (!where) return;
    // Fitted below the strip's band, so a member larger than the group never pushes the strip off.
    const Rect room = GroupZoomPolicy::maximizedContentFrame(axVisibleFrame(*where), stripReservedHeight(where->frame.origin));
    const Point origin = GroupScreenFitPolicy::fittedOrigin(group->frame, largest, room);
    if (origin == group->frame.origin) return;
    group->frame.origin = origin;
    moveMembers(*group, group->frame);
    if (tabStrips_) tabStrips_->updateFrame(*group);
    syncSavedGroup(group);
}

void WindowManager::keepGroupsOnScreens() {
    if (!trusted_) return;
    auto screens = platform_.screens.screens();
    if (screens == knownScreens_) return;
    knownScreens_ = screens;
    if (screens.empty()) return;
    std::vector<Rect> frames;
    for (const auto& s : screens) frames.push_back(s.frame);
    const Rect& primary = screens.front().visibleFrame;
    for (const auto& group : groups_) {
        const auto relocated = GroupScreenFitPolicy::relocatedFrame(
            group->frame, frames, primary, stripReservedHeight(primary.origin));
        if (!relocated) continue;
        logLifecycle([&] { return "group-screen-gone group=" + group->id.toString(); });
        endGroupJoinProtection(group->id);
        groupZoomRestoreFrames_.erase(group->id);
        group->isZoomed = false;
        group->frame = *relocated;
        moveMembers(*group, group->frame);
        if (tabStrips_) tabStrips_->updateFrame(*group);
        syncSavedGroup(group);
    }
}

void WindowManager::expectGroupJoinFrame(const Rect& frame, const Uuid& groupID, const WindowRef& joining) {
    groupJoinFrameProtection_.begin(groupID, frame);
    if (auto pending = pendingGroupJoinCleanup_.find(groupID); pending != pendingGroupJoinCleanup_.end()) {
        tasks_.cancel(pending->second);
        pendingGroupJoinCleanup_.erase(pending);
    }
    pendingGroupJoinCleanup_[groupID] =
        tasks_.after(joinCheckDelay, [this, groupID, frame, weak = std::weak_ptr<AccessibilityWindow>(joining)] {
            pendingGroupJoinCleanup_.erase(groupID);
            // Every protection ends here: the ticks cannot rest while one is held. A window that
            // keeps refusing the group's size is held off by the pending size from now on.
            groupJoinFrameProtection_.end(groupID);
            auto window = weak.lock();
            auto read = window ? platform_.windows.frame(window->element) : std::nullopt;
            if (!read || read->isApproximatelyEqual(frame, frameTolerance)) return;
            // A little smaller is a terminal rounding to its character cells, not a refusal.
            auto rounded = [](double got, double asked) { return got <= asked + frameTolerance && got >= asked - characterCellSlack; };
            if (rounded(read->width(), frame.width()) && rounded(read->height(), frame.height())) return;
            setStatus(L10n::text("Could not resize %@ to the tab group size; the group size was preserved", {window->appName}));
        });
}

void WindowManager::endGroupJoinProtection(const Uuid& groupID) {
    if (auto pending = pendingGroupJoinCleanup_.find(groupID); pending != pendingGroupJoinCleanup_.end()) {
        tasks_.cancel(pending->second);
        pendingGroupJoinCleanup_.erase(pending);
    }
    groupJoinFrameProtection_.end(groupID);
}

void WindowManager::resizeGroup(const Uuid& groupID, Size translation, bool ended) {
    auto group = liveGroup(groupID);
    if (!group) return;
    endGroupJoinProtection(groupID);
    groupZoomRestoreFrames_.erase(groupID);
    group->isZoomed = false;
    const Rect start = resizeStartFrames_.try_emplace(groupID, group->frame).first->second;
    const Rect frame{start.origin, {std::max(start.width() + translation.width, minimumResizeWidth),
                                    std::max(start.height() + translation.height, minimumResizeHeight)}};
    group->frame = frame;
    moveMembers(*group, frame);
    if (tabStrips_) tabStrips_->updateFrame(*group);
    if (!ended) return;
    resizeStartFrames_.erase(groupID);
    syncSavedGroup(group);
    setStatus(L10n::text("Resized tab group to %@ × %@", {integerText(frame.width()), integerText(frame.height())}));
}

void WindowManager::moveGroup(const Uuid& groupID, Point origin) {
    auto group = liveGroup(groupID);
    if (!group) return;
    endGroupJoinProtection(groupID);
    takeZoomTransition(*group, GroupZoomPolicy::move(group->frame, origin, zoomRestoreFrame(groupID)));
    moveMembers(*group, group->frame);
    syncSavedGroup(group);
    setStatus(L10n::text("Moved tab group"));
}

void WindowManager::toggleZoomGroup(const Uuid& groupID) {
    auto group = liveGroup(groupID);
    if (!group) return;
    const auto where = screenOrPrimary({group->frame.midX(), group->frame.midY()});
    if (!where) return;
    endGroupJoinProtection(groupID);
    const Rect maximized = GroupZoomPolicy::maximizedContentFrame(
        axVisibleFrame(*where), stripReservedHeight(where->frame.origin));
    takeZoomTransition(*group, GroupZoomPolicy::toggle(group->frame, maximized, zoomRestoreFrame(groupID)));
    moveMembers(*group, group->frame);
    if (tabStrips_) tabStrips_->updateFrame(*group);
    syncSavedGroup(group);
    setStatus(group->isZoomed ? L10n::text("Maximized tab group") : L10n::text("Restored tab group size"));
}

std::optional<Rect> WindowManager::zoomRestoreFrame(const Uuid& groupID) const {
    auto found = groupZoomRestoreFrames_.find(groupID);
    return found == groupZoomRestoreFrames_.end() ? std::nullopt : std::optional(found->second);
}

void WindowManager::takeZoomTransition(TabGroup& group, const GroupZoomTransition& transition) {
    if (transition.nextRestoreFrame)
        groupZoomRestoreFrames_[group.id] = *transition.nextRestoreFrame;
    else
        groupZoomRestoreFrames_.erase(group.id);
    group.isZoomed = transition.nextRestoreFrame.has_value();
    group.frame = transition.targetFrame;
}

std::optional<Uuid> WindowManager::layoutGroupID(const AccessibilityWindow& window) const {
    if (const auto g = groupWithMember(window.id)) return g->id;
    return std::nullopt;
}

std::optional<Screen> WindowManager::screenOrPrimary(Point point) {
    if (auto where = screen(point)) return where;
    const auto all = platform_.screens.screens();
    if (all.empty()) return std::nullopt;
    return all.front();
}

bool WindowManager::layoutWhereItIs(const WindowRef& window, GroupLayout layout) {
    const auto groupID = layoutGroupID(*window);
    const auto group = groupID ? liveGroup(*groupID) : nullptr;
    const Rect frame = group ? group->frame : window->frame;
    const auto where = screenOrPrimary({frame.midX(), frame.midY()});
    if (!where) return false;
    if (group)
        layoutGroup(group->id, layout, frame, axVisibleFrame(*where));
    else
        layoutUngroupedWindow(window, layout, frame, axVisibleFrame(*where));
    return true;
}

void WindowManager::layoutGroup(const Uuid& groupID, GroupLayout layout, const Rect& originalFrame, const Rect& visibleFrame) {
    auto group = liveGroup(groupID);
    if (!group) return;
    endGroupJoinProtection(groupID);
    takeZoomTransition(*group, GroupLayoutPolicy::transition(layout, originalFrame, visibleFrame,
                                                             stripReservedHeight(visibleFrame.origin),
                                                             zoomRestoreFrame(groupID)));
    bool allMoved = true;
    for (const auto& w : group->windows) allMoved = move(w, group->frame) && allMoved;
    if (tabStrips_) tabStrips_->updateFrame(*group);
    syncSavedGroup(group);
    setStatus(allMoved ? L10n::text(title(layout))
                       : L10n::text("Some windows could not apply the group layout"));
}

void WindowManager::layoutUngroupedWindow(const WindowRef& window, GroupLayout layout, const Rect& originalFrame,
                                          const Rect& visibleFrame) {
    if (!trusted_ || layoutGroupID(*window)) return;
    if (std::none_of(windows_.begin(), windows_.end(), [&](const WindowRef& w) { return w->id == window->id; })) return;
    auto restore = windowLayoutRestoreFrames_.find(window->id);
    const auto transition = GroupLayoutPolicy::transition(
        layout, originalFrame, visibleFrame, 0,
        restore == windowLayoutRestoreFrames_.end() ? std::nullopt : std::optional<Rect>(restore->second));
    if (!move(window, transition.targetFrame)) {
        setStatus(L10n::text("Could not apply window layout"));
        return;
    }
    if (transition.nextRestoreFrame)
        windowLayoutRestoreFrames_[window->id] = *transition.nextRestoreFrame;
    else
        windowLayoutRestoreFrames_.erase(window->id);
    setStatus(L10n::text("Window layout applied"));
}

}  // namespace corvane
