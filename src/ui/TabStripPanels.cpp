/*
 * Keeps one TabStripView per group id, created on the first show and disposed on close, and relays
 * each strip's reports to the controller's callbacks with the group id added. A separate set of
 * hidden ids decides which strips stay hidden: select and bringToFront leave those alone, and
 * visibleGroupID and visibleFrame treat them as absent. Strip frames are worked out in root pixels
 * from the group's frame, at the scale of the screen under the group's origin.
 */
#include "TabStripPanels.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "PixelScale.h"
#include "TabStripView.h"
#include "FloatingPanel.h"
#include "X11WindowHints.h"
#include "core/TabStripVisibilityPolicy.h"

namespace corvane {

namespace {

// Shown and then raised, so a strip that was hidden comes back on top.
void orderFront(TabStripView& panel) {
    panel.show();
    panel.raise();
}

}  // namespace

TabStripPanels::TabStripPanels() = default;

TabStripPanels::~TabStripPanels() = default;

// Each strip's lambdas read callbacks_ when they fire, so replacing the callbacks also reaches
// strips that already exist.
void TabStripPanels::setCallbacks(TabStripCallbacks callbacks) {
    callbacks_ = std::move(callbacks);
}

Rect TabStripPanels::stripFrame(const Rect& groupFrame) {
    // The scale comes from the screen under the group's top-left corner.
    const double scale = PixelScale::rootPixelsPerPoint(groupFrame.origin, PixelScale::currentScreens());
    return TabStripVisibilityPolicy::frame(groupFrame, scale);
}

double TabStripPanels::idealTabWidth(const AccessibilityWindow& window) {
    // Every tab shows an icon: an application without one gets the generic icon.
    constexpr double insetsAndCloseButton = 41;
    constexpr double icon = 22;
    constexpr double minimum = 120;
    // Measured in the selected font, so the width is the same whether or not the tab is selected.
    const QFontMetricsF metrics(TabStripView::titleFont(true));
    const double title = std::ceil(metrics.horizontalAdvance(QString::fromStdString(window.title)));
    return std::max(title + insetsAndCloseButton + icon, minimum);
}

void TabStripPanels::show(const GroupRef& group) {
    if (find(group->id)) {
        redraw(group);
        unhide(group->id);
        return;
    }
    const Uuid id = group->id;
    // Each relay captures the group id by value and does nothing when the matching callback is
    // unset.
    TabStripView::Callbacks callbacks{
        .onSelect =
            [this, id](const std::string& windowID) {
                if (callbacks_.onSelect) callbacks_.onSelect(id, windowID);
            },
        .onMove =
            [this, id](Point stripOrigin) {
                // The strip's origin becomes the group's by adding the reserved height at that
                // point's scale: with a reserved height of 30, a strip at (100, 40) puts the group
                // at (100, 70).
                const double scale = PixelScale::rootPixelsPerPoint(stripOrigin, PixelScale::currentScreens());
                if (callbacks_.onMoveGroup)
                    callbacks_.onMoveGroup(id, {stripOrigin.x, stripOrigin.y + TabStripGeometry::reservedHeight(scale)});
            },
        .onDetachTab =
            [this, id](const std::string& windowID, std::optional<Point> point) {
                if (callbacks_.onDetachTab) callbacks_.onDetachTab(id, windowID, point);
            },
        .onDropWindow =
            [this, id](const std::string& windowID, const std::optional<std::string>& beforeID) {
                if (callbacks_.onDropWindow) callbacks_.onDropWindow(id, windowID, beforeID);
            },
        .onToggleZoomGroup =
            [this, id] {
                if (callbacks_.onToggleZoomGroup) callbacks_.onToggleZoomGroup(id);
            },
        .onResizeGroup =
            [this, id](Size translation, bool ended) {
                if (callbacks_.onResizeGroup) callbacks_.onResizeGroup(id, translation, ended);
            },
        .onCloseTab =
            [this, id](const std::string& windowID) {
                if (callbacks_.onCloseTab) callbacks_.onCloseTab(id, windowID);
            },
        .onMinimizeGroup =
            [this, id] {
                if (callbacks_.onMinimizeGroup) callbacks_.onMinimizeGroup(id);
            },
        .onCloseGroup =
            [this, id] {
                if (callbacks_.onCloseGroup) callbacks_.onCloseGroup(id);
            },
        .layoutDrag =
            {
                .onBegin =
                    [this, id](Point pointer) {
                        if (callbacks_.onBeginLayoutDrag) callbacks_.onBeginLayoutDrag(id, pointer);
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
    };
    auto panel = std::make_unique<TabStripView>(group, std::move(callbacks));
    makeFloatingPanel(*panel, true);
    keepOnDesktop(*panel, group->desktop);
    panel->setRootFrame(stripFrame(group->frame));
    orderFront(*panel);
    panels_[id] = std::move(panel);
    // A new strip always starts visible, even if its id was hidden before it existed.
    hiddenPanelIDs_.erase(id);
}

void TabStripPanels::redraw(const GroupRef& group) {
    auto* panel = find(group->id);
    // show calls redraw only for a known group and redraw calls show only for an unknown one, so
    // the two never loop.
    if (!panel) return show(group);
    panel->showGroup(group);
    updateFrame(*group);
}

void TabStripPanels::updateFrame(const TabGroup& group) {
    // Only the grips report moves, so placing the strip here never comes back as a group move.
    auto* panel = find(group.id);
    if (!panel) return;
    panel->setRootFrame(stripFrame(group.frame));
    // Zooming and resizing end here.
    panel->setZoomed(group.isZoomed);
}

void TabStripPanels::moveToDesktop(const TabGroup& group) {
    if (auto* panel = find(group.id)) keepOnDesktop(*panel, group.desktop);
}

void TabStripPanels::select(const std::string& windowID, const Uuid& groupID) {
    auto* panel = find(groupID);
    if (!panel) return;
    panel->setSelectedID(windowID);
    // A hidden strip keeps its new selection but is not brought back.
    if (!hiddenPanelIDs_.contains(groupID)) orderFront(*panel);
}

void TabStripPanels::hide(const Uuid& groupID) {
    // The id is recorded even without a panel, so a strip that is already hidden stays hidden when
    // its panel is looked up again.
    hiddenPanelIDs_.insert(groupID);
    if (auto* panel = find(groupID)) panel->hide();
}

void TabStripPanels::unhide(const Uuid& groupID) {
    hiddenPanelIDs_.erase(groupID);
    if (auto* panel = find(groupID)) orderFront(*panel);
}

void TabStripPanels::bringToFront(const Uuid& groupID) {
    if (hiddenPanelIDs_.contains(groupID)) return;
    if (auto* panel = find(groupID)) orderFront(*panel);
}

void TabStripPanels::close(const Uuid& groupID) {
    hiddenPanelIDs_.erase(groupID);
    auto it = panels_.find(groupID);
    if (it == panels_.end()) return;
    // The manager may close a group from inside a report of its own strip.
    it->second.release()->dispose();
    panels_.erase(it);
}

std::optional<Uuid> TabStripPanels::visibleGroupID(std::uint32_t windowNumber) const {
    for (const auto& [id, panel] : panels_)
        if (!hiddenPanelIDs_.contains(id) && panel->isVisible() && panel->winId() == windowNumber) return id;
    return std::nullopt;
}

std::optional<Rect> TabStripPanels::visibleFrame(const Uuid& groupID) const {
    auto* panel = find(groupID);
    if (!panel || hiddenPanelIDs_.contains(groupID) || !panel->isVisible()) return std::nullopt;
    return panel->rootFrame();
}

TabStripView* TabStripPanels::find(const Uuid& groupID) const {
    auto it = panels_.find(groupID);
    return it == panels_.end() ? nullptr : it->second.get();
}

}  // namespace corvane
