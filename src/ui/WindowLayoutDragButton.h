#pragma once
// The button dragged to a screen region to lay out a window or its group, on every strip and on
// the badge. Its press holds the pointer, so it sees every move of the drag wherever the pointer
// goes; during the drag it holds the keyboard too, so Escape can cancel it.
#include <QAbstractButton>
#include <optional>

#include "app/PointerDragActions.h"

namespace corvane {

class WindowLayoutDragButton final : public QAbstractButton {
public:
    // Points.
    static constexpr Size pointSize{26, 22};
    static constexpr double minimumDistance = 3;

    WindowLayoutDragButton(PointerDragActions actions, QWidget* parent);

    bool isDragging() const { return dragging_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void end(std::optional<Point> releasedAt);

    PointerDragActions actions_;
    std::optional<Point> pressedAt_;  // root pixels, while the press may still become a drag
    bool dragging_ = false;
};

}  // namespace corvane
