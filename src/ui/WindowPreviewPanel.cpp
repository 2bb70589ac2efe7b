#include "WindowPreviewPanel.h"

#include <malloc.h>

#include <QMenu>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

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
        if (announced_) return;
        announced_ = true;
        // Called through the window, so a window hidden meanwhile (forgetShown) tells no panel.
        QTimer::singleShot(0, this, [this] {
            if (onShown_) std::exchange(onShown_, nullptr)();
        });
    }
    void resizeEvent(QResizeEvent* event) override {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(event->size())), 18, 18);
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
        QWidget::resizeEvent(event);
    }

public:
    // The panel that made this window is done with it, and may be gone before it is deleted.
    void forgetShown() { onShown_ = nullptr; }

private:
    std::function<void()> onShown_;
    bool announced_ = false;
};

}  // namespace

WindowPreviewPanel::WindowPreviewPanel() : lifetime_(std::make_unique<QObject>()) {}

WindowPreviewPanel::~WindowPreviewPanel() = default;

void WindowPreviewPanel::setActions(WindowPreviewDisplayActions actions) { actions_ = std::move(actions); }

double WindowPreviewPanel::rootPixelsPerPoint(Point rootPoint) const {
    return PixelScale::rootPixelsPerPoint(rootPoint, PixelScale::currentScreens());
}

QWidget* WindowPreviewPanel::window() const { return window_.get(); }

void WindowPreviewPanel::show(const WindowPreviewModel& model, const Rect& frame) {
    hide();
    window_ = std::make_unique<RoundedWindow>([this, alive = QPointer<QObject>(lifetime_.get())] {
        if (alive && actions_.onShown) actions_.onShown();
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

bool WindowPreviewPanel::hasMenuAt(Point rootPoint) const {
    if (!window_) return false;
    const auto menus = window_->findChildren<QMenu*>();
    return std::any_of(menus.begin(), menus.end(), [&](const QMenu* menu) { return PixelScale::showsAt(*menu, rootPoint); });
}

void WindowPreviewPanel::typeInSearchField(const KeyPress& key) {
    if (view_) view_->searchField().type(key);
}

void WindowPreviewPanel::hide() {
    if (!window_) return;
    view_ = nullptr;
    static_cast<RoundedWindow&>(*window_).forgetShown();
    window_->hide();
    // The cards' memory goes back to the system once they are gone, not only to the heap: a panel
    // opened again and again would otherwise leave Velmora ever larger.
    QObject::connect(window_.get(), &QObject::destroyed, [] { malloc_trim(0); });
    // The controller may hide the panel from inside one of its own clicks.
    window_.release()->deleteLater();
}

}  // namespace corvane
