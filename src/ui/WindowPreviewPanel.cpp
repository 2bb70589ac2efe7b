#include "WindowPreviewPanel.h"

#include <QPainterPath>
#include <QRegion>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "PixelScale.h"
#include "WindowPreviewSearchField.h"
#include "WindowPreviewView.h"
#include "X11WindowHints.h"

namespace corvane {

namespace {

// Without a compositor nothing is see-through: the window itself takes the rounded shape.
class RoundedWindow final : public QWidget {
public:
    explicit RoundedWindow(std::function<void()> onShown) : onShown_(std::move(onShown)) {
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint |
                       Qt::WindowDoesNotAcceptFocus);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setWindowTitle(QStringLiteral("Velmora"));
    }

protected:
    // The first paint after the server exposed the window: it is on the screen once this returns.
    void paintEvent(QPaintEvent*) override {
        if (!onShown_) return;
        QTimer::singleShot(0, this, [shown = std::move(onShown_)] {
            if (shown) shown();
        });
        onShown_ = nullptr;
    }
    void resizeEvent(QResizeEvent* event) override {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(event->size())), 18, 18);
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
        QWidget::resizeEvent(event);
    }

private:
    std::function<void()> onShown_;
};

}  // namespace

WindowPreviewPanel::WindowPreviewPanel() = default;

WindowPreviewPanel::~WindowPreviewPanel() = default;

void WindowPreviewPanel::setActions(WindowPreviewDisplayActions actions) { actions_ = std::move(actions); }

double WindowPreviewPanel::rootPixelsPerPoint(Point rootPoint) const {
    return PixelScale::rootPixelsPerPoint(rootPoint, PixelScale::currentScreens());
}

QWidget* WindowPreviewPanel::window() const { return window_.get(); }

void WindowPreviewPanel::show(const WindowPreviewModel& model, const Rect& frame) {
    hide();
    window_ = std::make_unique<RoundedWindow>([this] {
        if (actions_.onShown) actions_.onShown();
    });
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new WindowPreviewView(actions_, window_.get());
    layout->addWidget(view_);
    markAsOwnWindow(*window_);
    view_->render(model);
    setFrame(frame);
    window_->show();
    window_->raise();
}

void WindowPreviewPanel::update(const WindowPreviewModel& model) {
    if (view_) view_->render(model);
}

void WindowPreviewPanel::setFrame(const Rect& frame) {
    if (window_) window_->setGeometry(PixelScale::toLogical(frame, PixelScale::currentScreens()));
}

void WindowPreviewPanel::typeInSearchField(const KeyPress& key) {
    if (view_) view_->searchField().type(key);
}

void WindowPreviewPanel::hide() {
    if (!window_) return;
    view_ = nullptr;
    window_->hide();
    // The controller may hide the panel from inside one of its own clicks.
    window_.release()->deleteLater();
}

}  // namespace corvane
