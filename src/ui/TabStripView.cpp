#include "TabStripView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "FloatingPanel.h"
#include "GroupZoomResizeControl.h"
#include "PixelScale.h"
#include "StripSymbolButton.h"
#include "Symbols.h"
#include "TabStripPanels.h"
#include "TabTitleTip.h"
#include "UiText.h"
#include "WindowLayoutDragButton.h"
#include "core/TabDragInitiationPolicy.h"

namespace corvane {

namespace {

// Lengths in points (logical pixels): the strip keeps its physical size on a scaled screen.
constexpr double inset = 5;
constexpr double spacing = 4;
constexpr double stripRadius = 12;
constexpr double gripWidth = 28;
constexpr double gripHeight = 26;
constexpr double minimumFlexibleGripWidth = 4;
constexpr double zoomSide = 24;

constexpr double maximumTabWidth = 280;
constexpr double tabRadius = 8;
constexpr double tabLeading = 10;
constexpr double tabTrailing = 5;
constexpr double tabVertical = 7;
constexpr int iconSide = 16;
constexpr double iconSpacing = 6;
constexpr double closeTabRoom = StripSymbolButton::side + 2 + 6;  // the button, its gap, the least spacer
// The least a tab shrinks to: its icon and its close button.
constexpr double minimumTabWidth = tabLeading + iconSide + closeTabRoom + tabTrailing;
constexpr int titleTipDelay = 600;  // ms of hovering

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(alpha);
    return color;
}

// Notes an Escape pressed while a tab is dragged: the drag ends the same way whether it was
// cancelled or released outside Velmora, and only the release takes the window out of its group.
class EscapeMonitor final : public QObject {
public:
    bool pressed = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) pressed = true;
        return false;
    }
};

// Places `widget` at a rectangle, rounding its edges rather than its size so that neighbours stay
// apart.
void place(QWidget& widget, const QRectF& r) {
    const QPoint topLeft(int(std::lround(r.left())), int(std::lround(r.top())));
    const QPoint bottomRight(int(std::lround(r.right())), int(std::lround(r.bottom())));
    widget.setGeometry(QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y())));
}

Point rootPointer(const QMouseEvent& event) {
    return PixelScale::toRoot(event.globalPosition(), PixelScale::currentScreens());
}

// Widths of tabs sharing `room`: the narrower keep their own width while that leaves enough for
// the rest, which share what is left equally.
std::vector<double> sharedWidths(std::vector<double> widths, double room) {
    std::vector<std::size_t> order(widths.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return widths[a] < widths[b]; });
    std::size_t remaining = widths.size();
    for (auto i : order) {
        if (widths[i] * double(remaining) > room) {
            const double share = std::max(room / double(remaining), minimumTabWidth);
            for (auto& w : widths) w = std::min(w, share);
            break;
        }
        room -= widths[i];
        --remaining;
    }
    return widths;
}

// The row the tabs are shown in; the wheel scrolls tabs that do not fit, a tab per notch.
class TabArea final : public QWidget {
public:
    TabArea(std::function<void(int)> scroll, QWidget* parent) : QWidget(parent), scroll_(std::move(scroll)) {}

protected:
    void wheelEvent(QWheelEvent* event) override {
        const QPoint angle = event->angleDelta();  // 120 for one notch of a wheel
        pending_ += std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y();
        const int notches = pending_ / 120;
        pending_ -= notches * 120;
        if (notches != 0) scroll_(-notches);
        event->accept();
    }

private:
    std::function<void(int)> scroll_;
    int pending_ = 0;  // a touchpad's small steps, until they make a notch
};

}  // namespace

// One member's tab: a button, so assistive technology finds it by the title and can press it.
// A press selects it; a press that travels far enough drags it.
class TabStripTab final : public QAbstractButton {
public:
    TabStripTab(TabStripView& strip, QWidget* parent)
        : QAbstractButton(parent), strip_(strip), close_(new StripSymbolButton(StripSymbolButton::Symbol::closeTab, this)) {
        setFocusPolicy(Qt::NoFocus);
        // Closing may end the group and with it this tab: the strip acts, not the tab.
        QObject::connect(close_, &QAbstractButton::clicked, this, [this] { strip_.closeTab(window_->id); });
        tipTimer_.setSingleShot(true);
        tipTimer_.setTimerType(Qt::PreciseTimer);
        tipTimer_.setInterval(titleTipDelay);
        QObject::connect(&tipTimer_, &QTimer::timeout, this, [this] {
            if (showsFullTitleHelp()) tip_.show(accessibleName(), *this);
        });
    }

    void setWindow(const WindowRef& window, bool selected) {
        window_ = window;
        selected_ = selected;
        setAccessibleName(QString::fromStdString(window->title));
        close_->setName(qtext(L10n::text("Close %@", {window->title})));
        icon_ = Symbols::appIcon(window->iconName, window->icon);
        if (!showsFullTitleHelp()) cancelTitleTip();
        update();
    }
    void setSelected(bool selected) {
        if (selected == selected_) return;
        selected_ = selected;
        if (!showsFullTitleHelp()) cancelTitleTip();
        update();
    }
    const WindowRef& window() const { return window_; }
    // A press that selected the tab itself; pressed() then has nothing left to do.
    bool selectedOnPress() const { return selectedOnPress_; }
    // In points.
    double tabWidth() const { return std::min(TabStripPanels::idealTabWidth(*window_), double(maximumTabWidth)); }

    // The tab as the pointer carries it in a drag: selected, on the strip's background.
    QPixmap dragPicture() const {
        const double ratio = devicePixelRatioF();
        QPixmap picture(size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = QRectF(rect());
        p.setPen(QPen(withAlpha(palette().color(QPalette::Shadow), 0.35), 1));
        p.setBrush(palette().color(QPalette::Window));
        p.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), tabRadius, tabRadius);
        paintContent(p, bounds, true);
        return picture;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintContent(p, QRectF(rect()), selected_);
    }

    void enterEvent(QEnterEvent* event) override {
        QAbstractButton::enterEvent(event);
        if (showsFullTitleHelp()) tipTimer_.start();
    }
    void leaveEvent(QEvent* event) override {
        QAbstractButton::leaveEvent(event);
        cancelTitleTip();
    }
    void hideEvent(QHideEvent* event) override {
        QAbstractButton::hideEvent(event);
        cancelTitleTip();
    }
    void resizeEvent(QResizeEvent* event) override {
        QAbstractButton::resizeEvent(event);
        const double side = StripSymbolButton::side;
        place(*close_, {width() - tabTrailing - side, (height() - side) / 2, side, side});
    }

    void mousePressEvent(QMouseEvent* event) override {
        cancelTitleTip();
        if (event->button() == Qt::LeftButton) {
            pressedAt_ = Press{rootPointer(*event), event->position().toPoint()};
            // The window is asked for first: Qt paints the pressed button before it reports the press.
            // The manager may redraw the strip from inside.
            if (hitButton(event->position().toPoint())) {
                selectedOnPress_ = true;
                strip_.select(window_->id);
            }
        }
        QAbstractButton::mousePressEvent(event);
        selectedOnPress_ = false;
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!pressedAt_ || !(event->buttons() & Qt::LeftButton)) return;
        if (!TabDragInitiationPolicy::shouldBeginDrag(pressedAt_->root, rootPointer(*event))) return;
        const QPoint hotSpot = pressedAt_->local;
        pressedAt_.reset();
        setDown(false);
        cancelTitleTip();
        strip_.dragTab(*this, hotSpot);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        pressedAt_.reset();
        QAbstractButton::mouseReleaseEvent(event);
    }

    void contextMenuEvent(QContextMenuEvent* event) override {
        cancelTitleTip();
        // Owned by the strip: choosing the item may end the group and with it this tab.
        auto* menu = new QMenu(&strip_);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const std::string windowID = window_->id;
        TabStripView& strip = strip_;
        menu->addAction(qtext(L10n::text("Remove from Tab Group")),
                        [&strip, windowID] { strip.detach(windowID, std::nullopt); });
        menu->popup(event->globalPos());
    }

private:
    struct Press {
        Point root;
        QPoint local;
    };

    // Titles the tab cuts short, and the selected tab's, are shown whole on hovering.
    bool showsFullTitleHelp() const {
        return window_ && (selected_ || TabStripPanels::idealTabWidth(*window_) > maximumTabWidth);
    }
    void cancelTitleTip() {
        tipTimer_.stop();
        tip_.hide();
    }

    void paintContent(QPainter& p, const QRectF& bounds, bool selected) const {
        if (selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(withAlpha(palette().color(QPalette::Highlight), 0.22));
            p.drawRoundedRect(bounds, tabRadius, tabRadius);
        }
        const QRectF content = bounds.adjusted(tabLeading, tabVertical, -tabTrailing, -tabVertical);
        const QRectF icon(content.left(), std::round(content.center().y() - iconSide / 2.0), iconSide, iconSide);
        icon_.paint(&p, icon.toRect());
        const QRectF text = content.adjusted(iconSide + iconSpacing, 0, -closeTabRoom, 0);
        const QFont font = TabStripView::titleFont(selected);
        p.setFont(font);
        p.setPen(palette().color(QPalette::WindowText));
        const QString title = QFontMetrics(font).elidedText(accessibleName(), Qt::ElideRight, int(text.width()));
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    }

    TabStripView& strip_;
    StripSymbolButton* close_;
    WindowRef window_;
    QIcon icon_;
    bool selected_ = false;
    std::optional<Press> pressedAt_;
    bool selectedOnPress_ = false;
    QTimer tipTimer_;
    TabTitleTipPresenter tip_;
};

// A handle that moves the strip. The fixed one shows three lines; the flexible one is the empty
// rest of the row.
class TabStripGrip final : public QWidget {
public:
    TabStripGrip(bool showsSymbol, std::function<void(Point)> onPress, std::function<void(Point)> onDrag, QWidget* parent)
        : QWidget(parent), showsSymbol_(showsSymbol), onPress_(std::move(onPress)), onDrag_(std::move(onDrag)) {
        setToolTip(qtext(L10n::text("Drag to move the tab group")));
        setCursor(Qt::OpenHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) onPress_(rootPointer(*event));
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (event->buttons() & Qt::LeftButton) onDrag_(rootPointer(*event));
    }
    void paintEvent(QPaintEvent*) override {
        if (!showsSymbol_) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        p.setPen(QPen(withAlpha(palette().color(QPalette::WindowText), 0.35), 1.6, Qt::SolidLine, Qt::RoundCap));
        for (double dy : {-4.0, 0.0, 4.0})
            p.drawLine(QPointF(centre.x() - 6, centre.y() + dy), QPointF(centre.x() + 6, centre.y() + dy));
    }

private:
    bool showsSymbol_;
    std::function<void(Point)> onPress_;
    std::function<void(Point)> onDrag_;
};

TabStripView::TabStripView(GroupRef group, Callbacks callbacks)
    : callbacks_(std::move(callbacks)),
      tabArea_(new TabArea([this](int steps) { scrollTabs(steps); }, this)),
      scrollBack_(new StripSymbolButton(StripSymbolButton::Symbol::scrollBack, this)),
      scrollForward_(new StripSymbolButton(StripSymbolButton::Symbol::scrollForward, this)) {
    scrollBack_->setName(qtext(L10n::text("Scroll tabs left")));
    scrollForward_->setName(qtext(L10n::text("Scroll tabs right")));
    connect(scrollBack_, &QAbstractButton::clicked, this, [this] { scrollTabs(-1); });
    connect(scrollForward_, &QAbstractButton::clicked, this, [this] { scrollTabs(1); });
    const auto press = [this](Point pointer) { beginDrag(pointer); };
    const auto move = [this](Point pointer) { drag(pointer); };
    flexibleGrip_ = new TabStripGrip(false, press, move, this);
    grip_ = new TabStripGrip(true, press, move, this);
    zoom_ = new GroupZoomResizeControl(
        [this] {
            if (callbacks_.onToggleZoomGroup) callbacks_.onToggleZoomGroup();
        },
        [this](Size translation, bool ended) {
            if (callbacks_.onResizeGroup) callbacks_.onResizeGroup(translation, ended);
        },
        this);
    layoutButton_ = new WindowLayoutDragButton(
        PointerDragActions{
            .onBegin = [this](Point p) { if (callbacks_.layoutDrag.onBegin) callbacks_.layoutDrag.onBegin(p); },
            .onMove = [this](Point p) { if (callbacks_.layoutDrag.onMove) callbacks_.layoutDrag.onMove(p); },
            .onEnd = [this](std::optional<Point> p) { if (callbacks_.layoutDrag.onEnd) callbacks_.layoutDrag.onEnd(p); },
        },
        this);
    minimizeButton_ = new StripSymbolButton(StripSymbolButton::Symbol::minimizeGroup, this);
    minimizeButton_->setName(qtext(L10n::text("Minimize tab group")));
    connect(minimizeButton_, &QAbstractButton::clicked, this, [this] {
        if (callbacks_.onMinimizeGroup) callbacks_.onMinimizeGroup();
    });
    closeGroupButton_ = new StripSymbolButton(StripSymbolButton::Symbol::closeGroup, this);
    closeGroupButton_->setName(qtext(L10n::text("Close all windows in tab group")));
    connect(closeGroupButton_, &QAbstractButton::clicked, this, [this] {
        if (callbacks_.onCloseGroup) callbacks_.onCloseGroup();
    });
    // Only the strip as a whole takes drops; its children leave them to it.
    setAcceptDrops(true);
    showGroup(std::move(group));
}

void TabStripView::showGroup(GroupRef group) {
    group_ = std::move(group);
    const auto& windows = group_->windows;
    // Tabs are reused rather than rebuilt: the manager may redraw the strip from inside a tab's
    // own press.
    while (tabs_.size() > windows.size()) {
        tabs_.back()->hide();
        retiredTabs_.push_back(tabs_.back());
        tabs_.pop_back();
    }
    if (!draggedWindowID_) retireTabs();
    while (tabs_.size() < windows.size()) {
        auto* tab = new TabStripTab(*this, tabArea_);
        // Assistive technology and the keyboard press without a mouse press.
        connect(tab, &QAbstractButton::pressed, this, [this, tab] {
            if (!tab->selectedOnPress()) select(tab->window()->id);
        });
        tab->show();
        tabs_.push_back(tab);
    }
    for (std::size_t i = 0; i < windows.size(); ++i) tabs_[i]->setWindow(windows[i], windows[i]->id == group_->selectedID);
    zoom_->setZoomed(group_->isZoomed);
    layoutContent();
}

void TabStripView::retireTabs() {
    for (auto* tab : retiredTabs_) {
        tab->setParent(nullptr);
        tab->deleteLater();
    }
    retiredTabs_.clear();
}

void TabStripView::setZoomed(bool zoomed) {
    zoom_->setZoomed(zoomed);
}

void TabStripView::dispose() {
    hide();
    if (draggedWindowID_)
        disposed_ = true;
    else
        deleteLater();
}

void TabStripView::showSelection() {
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        const bool selected = tabs_[i]->window()->id == group_->selectedID;
        tabs_[i]->setSelected(selected);
        if (!selected || shownTabCount_ == 0) continue;
        if (i < firstShownTab_) firstShownTab_ = i;
        if (i >= firstShownTab_ + shownTabCount_) firstShownTab_ = i + 1 - shownTabCount_;
    }
    placeTabs();
}

void TabStripView::scrollTabs(int steps) {
    const auto last = tabs_.size() - std::min(shownTabCount_, tabs_.size());
    firstShownTab_ = std::size_t(std::clamp<long long>((long long)firstShownTab_ + steps, 0, (long long)last));
    placeTabs();
}

void TabStripView::placeTabs() {
    firstShownTab_ = std::min(firstShownTab_, tabs_.size() - std::min(shownTabCount_, tabs_.size()));
    const double height = tabArea_->height();
    double x = 0;
    for (std::size_t i = 0; i < tabs_.size() && i < tabWidths_.size(); ++i) {
        const bool shown = i >= firstShownTab_ && i < firstShownTab_ + shownTabCount_;
        tabs_[i]->setVisible(shown);
        if (!shown) continue;
        place(*tabs_[i], {x, 0, tabWidths_[i], height});
        x += tabWidths_[i] + spacing;
    }
    scrollBack_->setEnabled(firstShownTab_ > 0);
    scrollForward_->setEnabled(firstShownTab_ + shownTabCount_ < tabs_.size());
}

void TabStripView::setSelectedID(const std::string& windowID) {
    group_->selectedID = windowID;
    showSelection();
}

void TabStripView::select(const std::string& windowID) {
    // Reported first: the manager makes the change itself, and only a change it makes reaches
    // those who follow its groups.
    if (callbacks_.onSelect) callbacks_.onSelect(windowID);
    setSelectedID(windowID);
}

void TabStripView::detach(const std::string& windowID, std::optional<Point> point) {
    if (callbacks_.onDetachTab) callbacks_.onDetachTab(windowID, point);
}

void TabStripView::closeTab(const std::string& windowID) {
    if (callbacks_.onCloseTab) callbacks_.onCloseTab(windowID);
}

void TabStripView::dragTab(TabStripTab& tab, QPoint hotSpot) {
    const std::string windowID = tab.window()->id;
    draggedWindowID_ = windowID;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setData(tabDragMimeType, QByteArray::fromStdString(windowID));
    drag->setMimeData(data);
    drag->setPixmap(tab.dragPicture());
    drag->setHotSpot(hotSpot);
    // The strip never has the focus, so Escape reaches the drag only through a grab. The drag
    // eats every key from its own filter, installed once it runs; ours goes in after it so that
    // it sees the key first.
    EscapeMonitor escape;
    QTimer::singleShot(0, &escape, [&escape] { qApp->installEventFilter(&escape); });
    grabKeyboard();
    const Qt::DropAction action = drag->exec(Qt::MoveAction);
    releaseKeyboard();
    draggedWindowID_.reset();
    retireTabs();
    if (disposed_) {
        deleteLater();
        return;
    }
    if (escape.pressed) {
        // The button is still down. Its release belongs here: left to whatever lies under the
        // pointer, it made xfwm4 swallow the next click on a strip.
        awaitingRelease_ = true;
        grabMouse();
        return;
    }
    // A drop on a strip was taken there; one on another window of Velmora does nothing.
    const QPoint end = QCursor::pos();
    if (action == Qt::IgnoreAction && !QApplication::topLevelAt(end))
        detach(windowID, PixelScale::toRoot(QPointF(end), PixelScale::currentScreens()));
}

void TabStripView::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (!awaitingRelease_) return;
    awaitingRelease_ = false;
    releaseMouse();
}

std::optional<std::string> TabStripView::draggedTabID(const QDropEvent& event) {
    const QMimeData* data = event.mimeData();
    if (!data || !data->hasFormat(tabDragMimeType)) return std::nullopt;
    return data->data(tabDragMimeType).toStdString();
}

std::optional<std::string> TabStripView::tabIDAt(QPointF position) const {
    for (QWidget* w = childAt(position.toPoint()); w && w != this; w = w->parentWidget())
        if (auto* tab = dynamic_cast<TabStripTab*>(w)) return tab->window()->id;
    return std::nullopt;
}

void TabStripView::dragEnterEvent(QDragEnterEvent* event) {
    hoveredTabID_.reset();
    if (!draggedTabID(*event)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    dragMoveEvent(event);
}

void TabStripView::dragMoveEvent(QDragMoveEvent* event) {
    const auto dragged = draggedTabID(*event);
    if (!dragged) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const auto hovered = tabIDAt(event->position());
    if (hovered == hoveredTabID_) return;
    hoveredTabID_ = hovered;
    // A tab of this strip takes its place in front of each tab it enters, before the release.
    const bool fromThisStrip = std::any_of(group_->windows.begin(), group_->windows.end(),
                                           [&](const WindowRef& w) { return w->id == *dragged; });
    if (fromThisStrip && hovered && *hovered != *dragged && callbacks_.onDropWindow) callbacks_.onDropWindow(*dragged, hovered);
}

void TabStripView::dragLeaveEvent(QDragLeaveEvent*) {
    hoveredTabID_.reset();
}

void TabStripView::dropEvent(QDropEvent* event) {
    hoveredTabID_.reset();
    const auto dragged = draggedTabID(*event);
    if (!dragged) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (callbacks_.onDropWindow) callbacks_.onDropWindow(*dragged, tabIDAt(event->position()));
}

void TabStripView::setRootFrame(const Rect& frame) {
    placeFloatingPanel(*this, PixelScale::toLogical(frame, PixelScale::currentScreens()));
}

Rect TabStripView::rootFrame() const {
    return PixelScale::toRoot(geometry(), PixelScale::currentScreens());
}

QFont TabStripView::titleFont(bool selected) {
    // 12 pixels like every other length of the strip; 12 points would be 16 pixels at 96 dpi and
    // outgrow the tab's 16-pixel content height.
    QFont font;
    font.setPixelSize(12);
    font.setWeight(selected ? QFont::DemiBold : QFont::Normal);
    return font;
}

void TabStripView::beginDrag(Point pointer) {
    drag_ = Drag{pointer, rootFrame().origin};
}

void TabStripView::drag(Point pointer) {
    if (!drag_) return;
    const Point origin{drag_->origin.x + pointer.x - drag_->pointer.x, drag_->origin.y + pointer.y - drag_->pointer.y};
    setRootFrame({origin, rootFrame().size});
    if (callbacks_.onMove) callbacks_.onMove(origin);
}

void TabStripView::layoutContent() {
    const QRectF content = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // From the right: close and minimise the group, the zoom control, the layout button, the grip.
    const double buttonSide = StripSymbolButton::side;
    const double buttonTop = content.top() + (content.height() - buttonSide) / 2;
    const double closeLeft = content.right() - buttonSide;
    place(*closeGroupButton_, {closeLeft, buttonTop, buttonSide, buttonSide});
    const double minimizeLeft = closeLeft - spacing - buttonSide;
    place(*minimizeButton_, {minimizeLeft, buttonTop, buttonSide, buttonSide});
    const double zoomLeft = minimizeLeft - spacing - zoomSide;
    place(*zoom_, {zoomLeft, content.top() + (content.height() - zoomSide) / 2, zoomSide, zoomSide});
    const Size layout = WindowLayoutDragButton::pointSize;
    const double layoutLeft = zoomLeft - spacing - layout.width;
    place(*layoutButton_, {layoutLeft, content.top() + (content.height() - layout.height) / 2, layout.width, layout.height});
    const double gripTop = content.top() + (content.height() - gripHeight) / 2;
    const double gripLeft = layoutLeft - spacing - gripWidth;
    place(*grip_, {gripLeft, gripTop, gripWidth, gripHeight});

    // Tabs at their own widths when they fit; else shrunk to share the room, down to their icon
    // and close button; else as many as fit at once, scrolled by the arrows either side.
    std::vector<double> ideal;
    for (auto* tab : tabs_) ideal.push_back(tab->tabWidth());
    const double count = double(tabs_.size());
    const double gaps = spacing * std::max(0.0, count - 1);
    const double tabsWidth = std::accumulate(ideal.begin(), ideal.end(), 0.0) + gaps;
    const double available = std::max(0.0, gripLeft - spacing - content.left());
    const bool fits = tabsWidth + spacing + minimumFlexibleGripWidth <= available;
    const bool scrolls = !fits && count * minimumTabWidth + gaps > available;
    double areaLeft = content.left();
    double areaWidth = fits ? tabsWidth : available;
    shownTabCount_ = tabs_.size();
    if (fits) {
        tabWidths_ = ideal;
    } else if (!scrolls) {
        tabWidths_ = sharedWidths(ideal, available - gaps);
    } else {
        const double arrow = buttonSide;
        place(*scrollBack_, {content.left(), buttonTop, arrow, arrow});
        areaLeft += arrow + spacing;
        areaWidth = std::max(0.0, available - 2 * (arrow + spacing));
        shownTabCount_ = std::clamp<std::size_t>(std::size_t((areaWidth + spacing) / (minimumTabWidth + spacing)), 1, tabs_.size());
        const double shown = double(shownTabCount_);
        tabWidths_.assign(tabs_.size(), (areaWidth - spacing * (shown - 1)) / shown);
        place(*scrollForward_, {areaLeft + areaWidth + spacing, buttonTop, arrow, arrow});
    }
    scrollBack_->setVisible(scrolls);
    scrollForward_->setVisible(scrolls);
    place(*tabArea_, {areaLeft, content.top(), areaWidth, content.height()});
    flexibleGrip_->setVisible(fits);
    if (fits) {
        const double left = content.left() + tabsWidth + spacing;
        place(*flexibleGrip_, {left, gripTop, available - tabsWidth - spacing, gripHeight});
    }
    showSelection();
}

void TabStripView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), stripRadius, stripRadius);
    // Corners are cut by a window shape rather than drawn on a transparent window: without a
    // compositor a transparent corner is black.
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
    layoutContent();
}

void TabStripView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(QPalette::Window));
    p.drawRoundedRect(bounds, stripRadius, stripRadius);
    // A darker edge parts the strip from the windows behind it, a light one inside lifts it.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(palette().color(QPalette::Shadow), 0.35), 1));
    p.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), stripRadius - 0.5, stripRadius - 0.5);
    p.setPen(QPen(withAlpha(Qt::white, 0.18), 1));
    p.drawRoundedRect(bounds.adjusted(1.5, 1.5, -1.5, -1.5), stripRadius - 1.5, stripRadius - 1.5);
}

}  // namespace corvane
