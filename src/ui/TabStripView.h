#pragma once
// What a tab strip shows: one tab per member of its group in tab order, grips that move the
// strip and, through the manager, the group under it, and the zoom control. Tabs that do not fit
// shrink, down to their icon and close button, and beyond that scroll a whole tab at a time, by
// arrows at either end or the wheel, so every tab stays reachable and none is shown cut. A tab
// is pressed to select it, dragged along the strip to reorder, onto another strip to move its window there, or
// anywhere else to take the window out of its group. The view is the strip's window itself; it
// is placed in root pixels, so the grip drag and the manager's placement meet in one system, and
// draws its content in points, as tall as the room the manager leaves at the screen's scale. It redraws when
// told to (the group is a plain value), and on its own when a tab is pressed, so the selection
// shows before the manager has acted on it.
#include <QFont>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/PointerDragActions.h"
#include "app/TabGroup.h"
#include "core/Geometry.h"

namespace corvane {

class GroupZoomResizeControl;
class StripSymbolButton;
class TabStripGrip;
class TabStripTab;
class WindowLayoutDragButton;

class TabStripView final : public QWidget {
    Q_OBJECT

public:
    struct Callbacks {
        std::function<void(const std::string& windowID)> onSelect;
        // The user dragged the strip by a grip; its new top-left corner in root pixels.
        std::function<void(Point origin)> onMove;
        // A tab dragged out and released at `point` (root pixels), or taken out through its menu.
        std::function<void(const std::string& windowID, std::optional<Point> point)> onDetachTab;
        // A tab dragged over another tab of this strip, or dropped on the strip: in front of
        // `beforeID`, or at the end without one.
        std::function<void(const std::string& windowID, const std::optional<std::string>& beforeID)> onDropWindow;
        std::function<void()> onToggleZoomGroup;
        // The zoom control dragged by `translation` root pixels; the last report has `ended`.
        std::function<void(Size translation, bool ended)> onResizeGroup;
        // A tab's close button.
        std::function<void(const std::string& windowID)> onCloseTab;
        std::function<void()> onMinimizeGroup;
        std::function<void()> onCloseGroup;
        // The layout button's drag.
        PointerDragActions layoutDrag;
    };

    // What a tab drag carries: the window id, in UTF-8. Strips take no other drag.
    static constexpr char tabDragMimeType[] = "application/x-velmora-tab";

    TabStripView(GroupRef group, Callbacks callbacks);

    // Shows `group` from now on and redraws tabs, titles, icons and selection from it.
    void showGroup(GroupRef group);
    // Marks the member selected in the group and redraws which tab is.
    void setSelectedID(const std::string& windowID);
    void setZoomed(bool zoomed);
    // Hides the strip and deletes it, once the drag of one of its tabs is over if one runs: the
    // manager may close the strip while its tab is dropped on another.
    void dispose();

    void setRootFrame(const Rect& frame);
    Rect rootFrame() const;

    // The title's font in a tab, in points: 12, semibold on the selected tab.
    static QFont titleFont(bool selected);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class TabStripTab;

    void select(const std::string& windowID);
    void detach(const std::string& windowID, std::optional<Point> point);
    void closeTab(const std::string& windowID);
    // Runs the drag of `tab`'s window until it is dropped or cancelled, and takes the window out
    // of its group when it was released outside Velmora's windows.
    void dragTab(TabStripTab& tab, QPoint hotSpot);
    // The dragged window's id when the drag is a tab's; every other drag is refused.
    static std::optional<std::string> draggedTabID(const QDropEvent& event);
    std::optional<std::string> tabIDAt(QPointF position) const;
    void retireTabs();
    void showSelection();
    void layoutContent();
    // Shows the tabs from `firstShownTab_` on, as many as fit, and the arrows that scroll them.
    void placeTabs();
    void scrollTabs(int steps);
    void beginDrag(Point pointer);
    void drag(Point pointer);

    struct Drag {
        Point pointer;
        Point origin;
    };

    GroupRef group_;
    Callbacks callbacks_;
    QWidget* tabArea_;
    StripSymbolButton* scrollBack_;
    StripSymbolButton* scrollForward_;
    std::vector<TabStripTab*> tabs_;
    std::vector<double> tabWidths_;  // root pixels, as the room allows
    std::size_t firstShownTab_ = 0;
    std::size_t shownTabCount_ = 0;  // every tab, unless they scroll
    // Tabs no longer shown, deleted once no drag of a tab runs: the dragged tab's own mouse
    // handler is still on the stack until then.
    std::vector<TabStripTab*> retiredTabs_;
    TabStripGrip* flexibleGrip_;
    TabStripGrip* grip_;
    GroupZoomResizeControl* zoom_;
    WindowLayoutDragButton* layoutButton_;
    StripSymbolButton* minimizeButton_;
    StripSymbolButton* closeGroupButton_;
    std::optional<Drag> drag_;
    std::optional<std::string> draggedWindowID_;  // while a tab of this strip is dragged
    std::optional<std::string> hoveredTabID_;     // the tab under a drag over the strip
    // Where the strip was last put, and whether a window manager that placed it elsewhere (fluxbox
    // puts a new window in the screen's corner) was asked once more.
    bool disposed_ = false;
    bool awaitingRelease_ = false;  // of the button held through a cancelled drag
};

}  // namespace corvane
