#pragma once
// A card's window controls: close, minimise, maximise or restore, as three small round buttons
// in the colours people know from window title bars, in a row or, where a row would cover the
// card's icon, in a column.
#include <QWidget>
#include <functional>

#include "app/WindowPreviewControlAction.h"

namespace corvane {

class WindowPreviewControls final : public QWidget {
    Q_OBJECT

public:
    WindowPreviewControls(std::function<void(WindowPreviewControlAction)> onAction, Qt::Orientation orientation,
                          QWidget* parent = nullptr);

    static constexpr int hitSize = 22;   // each button's area
    static constexpr int buttonSize = 13;  // the circle drawn in it

protected:
    void paintEvent(QPaintEvent* event) override;
    // Taken here, so the card under the buttons never sees it as a click on itself.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The button under `at`, if any.
    int buttonAt(QPointF at) const;
    std::function<void(WindowPreviewControlAction)> onAction_;
    Qt::Orientation orientation_;
};

}  // namespace corvane
