#pragma once
// A card's window controls in its top-left corner: close, minimise, maximise or restore, as
// three small round buttons in the colours people know from window title bars.
#include <QWidget>
#include <functional>

#include "app/WindowPreviewControlAction.h"

namespace corvane {

class WindowPreviewControls final : public QWidget {
    Q_OBJECT

public:
    explicit WindowPreviewControls(std::function<void(WindowPreviewControlAction)> onAction, QWidget* parent = nullptr);

    static constexpr int hitSize = 22;   // each button's area
    static constexpr int buttonSize = 13;  // the circle drawn in it

protected:
    void paintEvent(QPaintEvent* event) override;
    // Taken here, so the card under the buttons never sees it as a click on itself.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The button under `x`, if any.
    int buttonAt(double x) const;
    std::function<void(WindowPreviewControlAction)> onAction_;
};

}  // namespace corvane
