// The strips above the groups: wiring their reports to group operations, and the 0.1 s check that
// keeps a strip from floating over an ungrouped window the user is working in, or over a member
// shown full screen.
#include <algorithm>

#include "WindowDragLayoutController.h"
#include "WindowManager.h"
#include "core/TabStripVisibilityPolicy.h"

namespace corvane {

void WindowManager::installTabStripCallbacks() {
    if (!tabStrips_) return;
    tabStrips_->setCallbacks(TabStripCallbacks{
        .onSelect =
            [this](const Uuid& groupID, const std::string& windowID) {
                logLifecycle([&] { return "tab-click group=" + groupID.toString() + " target=" + windowID; });
                finishTabNavigation();
                activate(groupID, windowID, false);
            },
        .onCloseTab = [this](const Uuid& groupID, const std::string& windowID) { closeTab(groupID, windowID); },
        .onMinimizeGroup = [this](const Uuid& groupID) { minimizeGroup(groupID); },
        .onCloseGroup = [this](const Uuid& groupID) { closeAllWindows(groupID); },
        .onBeginLayoutDrag =
            [this](const Uuid& groupID, Point pointer) {
                auto group = liveGroup(groupID);
                if (!group) return;
                for (const auto& w : group->windows)
                    if (w->id == group->selectedID) beginLayoutDrag(w, pointer);
            },
        .onMoveLayoutDrag = [this](Point pointer) { windowDragLayoutController_->update(pointer); },
        .onEndLayoutDrag = [this](std::optional<Point> releasedAt) { endLayoutDrag(releasedAt); },
        .onDetachTab = [this](const Uuid& groupID, const std::string& windowID,
                              std::optional<Point> point) { detachTab(groupID, windowID, point); },
        .onMoveGroup = [this](const Uuid& groupID, Point origin) { moveGroup(groupID, origin); },
        .onToggleZoomGroup = [this](const Uuid& groupID) { toggleZoomGroup(groupID); },
        .onDropWindow = [this](const Uuid& groupID, const std::string& windowID,
                               const std::optional<std::string>& beforeID) { dropWindow(windowID, groupID, beforeID); },
        .onResizeGroup = [this](const Uuid& groupID, Size translation, bool ended) { resizeGroup(groupID, translation, ended); },
    });
}

double WindowManager::rootPixelsPerPoint(Point rootPoint) const {
    return panels_.rootPixelsPerPoint ? panels_.rootPixelsPerPoint(rootPoint) : 1;
}

double WindowManager::stripReservedHeight(Point rootPoint) const {
    return TabStripGeometry::reservedHeight(rootPixelsPerPoint(rootPoint));
}

void WindowManager::showTabStrip(const GroupRef& group) {
    if (tabStrips_) tabStrips_->show(group);
}

void WindowManager::redrawTabStrip(const GroupRef& group) {
    // Never shown only to be hidden again: openbox, seeing the map and the unmap out of order,
    // now and then withdrew the strip for good while Qt still counted it shown.
    if (tabStrips_) tabStrips_->redraw(group);
}

void WindowManager::closeTabStrip(const TabGroup& group) {
    autoHiddenGroupIDs_.erase(group.id);
    minimizedGroupIDs_.erase(group.id);
    if (tabStrips_) tabStrips_->close(group.id);
}

void WindowManager::syncTabStripVisibility() {
    if (!trusted_) return;
    auto& desktop = platform_.windows;
    const auto focused = desktop.activeWindow();
    const auto focusedFrame = focused ? desktop.frame(*focused) : std::nullopt;
    if (!focusedFrame) {
        restoreAutoHiddenTabStrips();
        return;
    }
    const bool belongs = std::any_of(groups_.begin(), groups_.end(), [&](const GroupRef& g) {
        return std::any_of(g->windows.begin(), g->windows.end(), [&](const WindowRef& w) { return w->element == *focused; });
    });
    auto isLive = [this](const Uuid& id) { return liveGroup(id) != nullptr; };
    std::erase_if(autoHiddenGroupIDs_, [&](const Uuid& id) { return !isLive(id); });
    std::erase_if(minimizedGroupIDs_, [&](const Uuid& id) { return !isLive(id); });

    // Front to back, read once: a strip floats above every window, so it also steps aside for
    // one that lies in front of its group though another window has the focus.
    const auto stacked = groups_.empty() ? std::nullopt : platform_.windowList.onScreenWindows();
    auto coveredByWindowInFront = [&](const TabGroup& group, const Rect& strip) {
        if (!stacked) return false;
        for (const auto& entry : *stacked) {
            if (std::any_of(group.windows.begin(), group.windows.end(),
                            [&](const WindowRef& w) { return w->windowNumber == entry.number; }))
                return false;
            if (entry.layer == 0 && strip.intersects(entry.bounds)) return true;
        }
        return false;
    };

    for (const auto& group : groups_) {
        if (minimizedGroupIDs_.contains(group->id)) continue;
        const Rect strip = TabStripVisibilityPolicy::frame(group->frame, rootPixelsPerPoint(group->frame.origin));
        // A full-screen front member has the whole screen; its strip waits until it leaves.
        const auto selected = windowWithID(group->windows, group->selectedID);
        const bool fullScreen = selected && desktop.isFullScreen(selected->element) == true;
        if (fullScreen || TabStripVisibilityPolicy::shouldAutoHide(strip, *focusedFrame, belongs) ||
            coveredByWindowInFront(*group, strip)) {
            if (autoHiddenGroupIDs_.insert(group->id).second && tabStrips_) tabStrips_->hide(group->id);
        } else if (autoHiddenGroupIDs_.erase(group->id) && tabStrips_) {
            tabStrips_->unhide(group->id);
        }
    }
}

void WindowManager::restoreAutoHiddenTabStrips() {
    for (const auto& id : autoHiddenGroupIDs_)
        if (!minimizedGroupIDs_.contains(id) && tabStrips_) tabStrips_->unhide(id);
    autoHiddenGroupIDs_.clear();
}

}  // namespace corvane
