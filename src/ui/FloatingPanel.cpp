#include "FloatingPanel.h"

#include <QEvent>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <optional>

#include "X11WindowHints.h"

namespace corvane {

namespace {

// Remembers the place last asked for; a shown panel found elsewhere asks for it once more. A
// second refusal is the window manager's answer.
class PlacementKeeper final : public QObject {
public:
    // Found by name: without moc, findChild would take any child for one.
    static constexpr const char* name = "velmora-placement";

    explicit PlacementKeeper(QWidget& panel) : QObject(&panel), panel_(panel) {
        setObjectName(name);
        panel.installEventFilter(this);
    }

    void place(const QRect& logical) {
        requested_ = logical;
        repeated_ = false;
        panel_.setGeometry(logical);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Move || repeated_ || !requested_ || !panel_.isVisible() ||
            panel_.geometry().topLeft() == requested_->topLeft())
            return false;
        repeated_ = true;
        QTimer::singleShot(0, this, [this] {
            if (requested_) panel_.setGeometry(*requested_);
        });
        return false;
    }

private:
    QWidget& panel_;
    std::optional<QRect> requested_;
    bool repeated_ = false;
};

}  // namespace

void makeFloatingPanel(QWidget& panel, bool takesPointer) {
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
    if (!takesPointer) flags |= Qt::WindowTransparentForInput;
    panel.setWindowFlags(flags);
    panel.setAttribute(Qt::WA_ShowWithoutActivating);
    panel.setAttribute(Qt::WA_TransparentForMouseEvents, !takesPointer);
    markAsOwnWindow(panel);
    keepOutOfTaskbars(panel);
    new PlacementKeeper(panel);
}

void placeFloatingPanel(QWidget& panel, const QRect& logical) {
    if (auto* keeper = panel.findChild<QObject*>(PlacementKeeper::name, Qt::FindDirectChildrenOnly))
        static_cast<PlacementKeeper*>(keeper)->place(logical);
    else
        panel.setGeometry(logical);
}

}  // namespace corvane
