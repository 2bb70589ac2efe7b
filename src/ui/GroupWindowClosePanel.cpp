/*
 * Shows a fixed-width floating panel that asks before a window is closed and runs a callback only
 * when the user confirms. show() truncates the texts, sizes the panel to its layout, centres it on
 * the screen under the cursor, makes Cancel the default button and asks for the keyboard. The
 * panel never takes focus: keys arrive through ClosePanelWindow::onKey and go to answerKey, which
 * swaps the default button or answers. cancel() and confirm() both hide the panel through
 * orderOut, which releases the keyboard; confirm() runs the stored callback at most once.
 */
#include "GroupWindowClosePanel.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QWindow>

#include "FloatingPanel.h"
#include "PixelScale.h"
#include "UiText.h"

namespace corvane {

namespace {

// Panel layout in pixels. messageLines and detailLines are the most lines the message and the
// detail may show.
constexpr int insets = 24;
constexpr int rowSpacing = 22;
constexpr int headerSpacing = 14;
constexpr int textSpacing = 8;
constexpr int iconSide = 36;
constexpr int buttonSpacing = 10;
constexpr int minimumButtonWidth = 88;
constexpr int cornerRadius = 12;
constexpr int messageLines = 2;
constexpr int detailLines = 3;

// `text` wrapped to `width`, cut after `lines` lines with an ellipsis.
QString truncated(const QString& text, const QFont& font, int width, int lines) {
    // Lays out up to `lines` lines at `width` and appends each line's text. On the last allowed
    // line, if text remains after that line, the whole remainder is elided to one line's width
    // instead. For example, with lines = 2 and text that would need four lines, the result is line
    // one plus lines two to four elided into one. The loop stops early when the text runs out.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QString out;
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        const QString part = text.mid(line.textStart(), line.textLength());
        const bool last = i == lines - 1 && line.textStart() + line.textLength() < text.size();
        out += last ? QFontMetrics(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width) : part;
    }
    layout.endLayout();
    return out;
}

// A window in front of another: what closing takes away.
class WindowSymbol final : public QWidget {
public:
    explicit WindowSymbol(QWidget* parent) : QWidget(parent) { setFixedSize(iconSide, iconSide); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor ink = palette().color(QPalette::WindowText);
        ink.setAlphaF(0.55);
        p.setPen(QPen(ink, 2));
        const QRectF frame(4, 7, 28, 22);
        p.drawRoundedRect(frame, 4, 4);
        p.drawLine(QPointF(frame.left(), frame.top() + 6), QPointF(frame.right(), frame.top() + 6));
    }
};

class ClosePanelWindow final : public QWidget {
public:
    std::function<void(int key)> onKey;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Every key press is handed to onKey, if it is set.
        if (onKey) onKey(event->key());
    }
    void resizeEvent(QResizeEvent*) override {
        // Rounded by a window shape: without a compositor a transparent corner is black.
        QPainterPath outline;
        outline.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        // The mask follows the same rounded rectangle as paintEvent, so the corners are cut from
        // the window itself.
        setMask(QRegion(outline.toFillPolygon().toPolygon()));
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(palette().color(QPalette::Mid), 1));
        p.setBrush(palette().color(QPalette::Window));
        // The border is inset by half a pixel, and its radius reduced to match, so the 1 px pen
        // lies fully inside the masked shape.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
    }
};

}  // namespace

GroupWindowClosePanel::GroupWindowClosePanel() : window_(std::make_unique<ClosePanelWindow>()) {
    auto& window = static_cast<ClosePanelWindow&>(*window_);
    makeFloatingPanel(window, true);
    // Keys are routed to answerKey through the window, because the buttons cannot take focus.
    window.onKey = [this](int key) { answerKey(key); };

    messageLabel_ = new QLabel;
    messageLabel_->setWordWrap(true);
    QFont message = messageLabel_->font();
    // The message font is 15/13 of the default, so 13 pt becomes 15 pt, and DemiBold.
    message.setPointSizeF(message.pointSizeF() * 15 / 13);
    message.setWeight(QFont::DemiBold);
    messageLabel_->setFont(message);
    detailLabel_ = new QLabel;
    detailLabel_->setWordWrap(true);
    QPalette secondary = detailLabel_->palette();
    // The detail text is drawn in the palette's placeholder colour, so it reads as secondary.
    secondary.setColor(QPalette::WindowText, secondary.color(QPalette::PlaceholderText));
    detailLabel_->setPalette(secondary);

    auto* text = new QVBoxLayout;
    text->setSpacing(textSpacing);
    text->addWidget(messageLabel_);
    text->addWidget(detailLabel_);
    auto* header = new QHBoxLayout;
    header->setSpacing(headerSpacing);
    header->addWidget(new WindowSymbol(&window), 0, Qt::AlignTop);
    header->addLayout(text, 1);

    cancelButton_ = new QPushButton(qtext(L10n::text("Cancel")));
    confirmButton_ = new QPushButton(qtext(L10n::text("Close window")));
    for (auto* button : {cancelButton_, confirmButton_}) {
        button->setMinimumWidth(minimumButtonWidth);
        // The panel never has the focus; its keys come through its grab, and the button they
        // press is shown as the default one.
        button->setFocusPolicy(Qt::NoFocus);
    }
    // The window is the context object, so these connections end when the window is destroyed.
    QObject::connect(cancelButton_, &QPushButton::clicked, &window, [this] { cancel(); });
    QObject::connect(confirmButton_, &QPushButton::clicked, &window, [this] { confirm(); });
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(buttonSpacing);
    buttons->addStretch(1);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(confirmButton_);

    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(insets, insets, insets, insets);
    column->setSpacing(rowSpacing);
    column->addLayout(header);
    column->addLayout(buttons);
    window.setFixedWidth(width);
}

GroupWindowClosePanel::~GroupWindowClosePanel() = default;

// A call while the panel is showing is ignored, and the earlier callback is kept. The text width
// is the panel width minus both insets, the icon and the header gap; a 420 px panel leaves 420 −
// 48 − 36 − 14 = 322 px. The full detail stays available as a tooltip.
void GroupWindowClosePanel::show(const std::string& message, const std::string& detail, std::function<void()> onConfirm) {
    if (isVisible()) return;
    onConfirm_ = std::move(onConfirm);
    const int textWidth = width - 2 * insets - iconSide - headerSpacing;
    messageLabel_->setText(truncated(qtext(message), messageLabel_->font(), textWidth, messageLines));
    detailLabel_->setText(truncated(qtext(detail), detailLabel_->font(), textWidth, detailLines));
    detailLabel_->setToolTip(qtext(detail));
    // The height is fitted to the layout at the fixed width each time, since the truncated texts
    // change the number of lines.
    window_->setFixedHeight(window_->layout()->totalHeightForWidth(width));
    // The panel goes on the screen under the cursor, or the primary screen when no screen is found
    // there; with no screen at all, it is shown without being placed.
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame(QPoint(), window_->size());
        frame.moveCenter(screen->availableGeometry().center());
        placeFloatingPanel(*window_, frame);
    }
    // Cancel becomes the default again on every show, so Return cannot confirm by accident.
    chooseButton(cancelButton_);
    window_->show();
    window_->raise();
    // The flag is set before the grab is requested, and the predicate lets the grab helper check
    // whether the keyboard is still wanted when it gets the grab.
    keyboardWanted_ = true;
    grabKeyboardWhenGranted(*window_, [this] { return keyboardWanted_; });
}

bool GroupWindowClosePanel::covers(Point rootPoint) const {
    return PixelScale::showsAt(*window_, rootPoint);
}

// Clearing the flag first means a grab request that is still pending finds the keyboard no longer
// wanted.
void GroupWindowClosePanel::letGoOfKeyboard() {
    keyboardWanted_ = false;
    if (QWindow* handle = window_->windowHandle()) handle->setKeyboardGrabEnabled(false);
}

// Exactly one of the two buttons is the default at any time.
void GroupWindowClosePanel::chooseButton(QPushButton* button) {
    cancelButton_->setDefault(button == cancelButton_);
    confirmButton_->setDefault(button == confirmButton_);
}

void GroupWindowClosePanel::answerKey(int key) {
    switch (key) {
    case Qt::Key_Escape: return cancel();
    // Return presses the chosen button, Cancel until another is chosen, as does Space.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: return confirmButton_->isDefault() ? confirm() : cancel();
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    // With only two buttons, Tab, Backtab and the arrow keys all just switch the default to the
    // other button.
    case Qt::Key_Right: return chooseButton(confirmButton_->isDefault() ? cancelButton_ : confirmButton_);
    default: return;
    }
}

bool GroupWindowClosePanel::isVisible() const { return window_->isVisible(); }

// The callback is dropped, so a cancelled panel never runs it.
void GroupWindowClosePanel::cancel() {
    onConfirm_ = nullptr;
    orderOut();
}

void GroupWindowClosePanel::confirm() {
    // The callback is taken out before hiding, so it runs at most once and only after the panel is
    // hidden, and it may call show() again.
    auto action = std::exchange(onConfirm_, nullptr);
    orderOut();
    if (action) action();
}

// Releases the keyboard before hiding the window.
void GroupWindowClosePanel::orderOut() {
    letGoOfKeyboard();
    window_->hide();
}

}  // namespace corvane
