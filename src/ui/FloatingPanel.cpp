#include "FloatingPanel.h"

#include <QEvent>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <QWindow>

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

constexpr int keyboardRetryMs = 25;
constexpr int keyboardAttempts = 80;

// Asks for the keyboard at once, when the window is first on screen (the server lends it to no
// other), and, while another program holds it, again every moment; gone once answered.
class KeyboardRequest final : public QObject {
public:
    KeyboardRequest(QWidget& window, std::function<bool()> stillWanted)
        : QObject(&window), window_(window), stillWanted_(std::move(stillWanted)) {
        if (auto* handle = window.windowHandle()) handle->installEventFilter(this);
        retry_.setInterval(keyboardRetryMs);
        QObject::connect(&retry_, &QTimer::timeout, this, [this] { ask(); });
        ask();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Expose) ask();
        return false;
    }

private:
    void ask() {
        if (done_) return;
        auto* handle = window_.windowHandle();
        const bool wanted = handle && window_.isVisible() && (!stillWanted_ || stillWanted_()) && attemptsLeft_-- > 0;
        if (!wanted || handle->setKeyboardGrabEnabled(true)) {
            done_ = true;
            retry_.stop();
            deleteLater();
        } else if (handle->isExposed() && !retry_.isActive()) {
            retry_.start();
        }
    }

    QWidget& window_;
    std::function<bool()> stillWanted_;
    QTimer retry_;
    int attemptsLeft_ = keyboardAttempts;
    bool done_ = false;
};

}  // namespace

void grabKeyboardWhenGranted(QWidget& window, std::function<bool()> stillWanted) {
    new KeyboardRequest(window, std::move(stillWanted));
}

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
