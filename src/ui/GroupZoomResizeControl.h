#pragma once
// The strip's zoom control: a click maximises the group or gives it back its size, a drag from
// it resizes the group as the pointer goes. It is a button for assistive technology, whose
// press toggles the zoom.
#include <QAbstractButton>
#include <functional>
#include <optional>

#include "core/Geometry.h"
#include "core/GroupZoomResizeGesture.h"

namespace corvane {

class GroupZoomResizeControl final : public QAbstractButton {
public:
    // `onResize` gets the translation in root pixels from where the drag started.
    GroupZoomResizeControl(std::function<void()> onToggleZoom, std::function<void(Size translation, bool ended)> onResize,
                           QWidget* parent);

    void setZoomed(bool zoomed);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void describe();
    Size translation(const QMouseEvent& event) const;
    void act(GroupZoomResizeGesture::Action action);

    std::function<void()> onToggleZoom_;
    std::function<void(Size, bool)> onResize_;
    GroupZoomResizeGesture gesture_;
    std::optional<Point> pressedAt_;  // root pixels
    bool zoomed_ = false;
};

}  // namespace corvane
