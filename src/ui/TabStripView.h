#pragma once
// What a tab strip shows: one tab per member of its group in tab order, and grips that move the
// strip and, through the manager, the group under it. The view is the strip's window itself; it
// keeps its place and draws its content in root pixels, so the grip drag and the manager's
// placement meet in one system and the strip fits the room the manager leaves. It redraws when told to (the group is a plain value), and on its own when a tab is
// pressed, so the selection shows before the manager has acted on it.
#include <QFont>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/WindowCorvane.h"
#include "core/Geometry.h"

class QScrollArea;

namespace corvane {

class TabStripGrip;
class TabStripTab;

class TabStripView final : public QWidget {
    Q_OBJECT

public:
    struct Callbacks {
        std::function<void(const std::string& windowID)> onSelect;
        // The user dragged the strip by a grip; its new top-left corner in root pixels.
        std::function<void(Point origin)> onMove;
    };

    TabStripView(GroupRef group, Callbacks callbacks);

    // Shows `group` from now on and redraws tabs, titles, icons and selection from it.
    void showGroup(GroupRef group);
    // Marks the member selected in the group and redraws which tab is.
    void setSelectedID(const std::string& windowID);

    void setRootFrame(const Rect& frame);
    Rect rootFrame() const;

    // The title's font in a tab, in root pixels: 12, semibold on the selected tab.
    static QFont titleFont(bool selected);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void select(const std::string& windowID);
    void showSelection();
    void layoutContent();
    void beginDrag(Point pointer);
    void drag(Point pointer);

    struct Drag {
        Point pointer;
        Point origin;
    };

    GroupRef group_;
    Callbacks callbacks_;
    QScrollArea* tabArea_;
    QWidget* tabRow_;
    std::vector<TabStripTab*> tabs_;
    TabStripGrip* flexibleGrip_;
    TabStripGrip* grip_;
    std::optional<Drag> drag_;
};

}  // namespace corvane
