#pragma once
// One window in the switcher, drawn in the chosen style: its image under a header (thumbnails),
// a large application icon (icons) or a row of icon and title (titles). A click chooses it; its
// controls show while the pointer is in the card's top-left corner; its menu closes the window
// or quits the application.
#include <QWidget>
#include <functional>

#include "app/WindowPreviewControlAction.h"
#include "core/WindowPreviewModel.h"

namespace corvane {

class WindowPreviewControls;

class WindowPreviewCard final : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> onClick;
        std::function<void(WindowPreviewControlAction)> onControl;
    };

    WindowPreviewCard(const WindowPreviewItem& item, WindowPreviewStyle style, const WindowPreviewSizing& sizing,
                      Actions actions, QWidget* parent = nullptr);

    // The same window with a new title, image or whereabouts: redrawn in place, so a menu or
    // controls open on the card stay.
    void setItem(const WindowPreviewItem& item);
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    bool showsControls() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void setShowsControls(bool shows);
    void describe();
    void drawIcon(QPainter& p, const QRectF& area) const;
    void drawThumbnail(QPainter& p, const QRectF& area) const;

    WindowPreviewItem item_;
    WindowPreviewStyle style_;
    WindowPreviewSizing sizing_;
    Actions actions_;
    bool selected_ = false;
    WindowPreviewControls* controls_;
};

}  // namespace corvane
