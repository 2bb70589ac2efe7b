/*
 * One window drawn as a fixed-size card in one of three styles: thumbnails, icons or titles. It
 * shows the window's title, application line, icon or image, group badge and, when selected, a
 * ring. A controls strip is a child of the card and is shown while the pointer is over it. A left
 * click reports onClick; the controls and the context menu report onControl. setItem swaps the
 * shown data and refreshes the accessible text, while the style, size and controls placement stay
 * as constructed.
 */
#include "WindowPreviewCard.h"

#include <QContextMenuEvent>
#include <algorithm>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "Symbols.h"
#include "UiText.h"
#include "WindowPreviewControls.h"

namespace corvane {

namespace {

// Light text on the panel's dark background; the application line is drawn in the dimmer colour.
constexpr double inset = 8;  // the card's content keeps this far from its edge
const QColor textColour(0xF2, 0xF2, 0xF2);
const QColor secondaryColour(0xB4, 0xB4, 0xB8);

// Sizes are in pixels, not points.
QFont cardFont(int pixels, bool semibold) {
    QFont f;
    f.setPixelSize(pixels);
    f.setWeight(semibold ? QFont::DemiBold : QFont::Normal);
    return f;
}

// One line only: the text is elided at the right to the area's width and always centred
// vertically.
void drawLine(QPainter& p, const QRectF& area, const QString& text, const QFont& f, const QColor& colour,
              Qt::Alignment alignment) {
    p.setFont(f);
    p.setPen(colour);
    const QFontMetricsF metrics(f);
    p.drawText(area, alignment | Qt::AlignVCenter, metrics.elidedText(text, Qt::ElideRight, area.width()));
}

constexpr double badgeHeight = 18;

// The width a group badge takes, at most `maximum`.
double badgeWidth(const QString& name, double maximum) {
    // 14 pixels of padding, 7 each side, which drawBadge takes off again for the text. A 50-pixel
    // name makes a 64-pixel pill unless the maximum is smaller, and then the name is elided.
    return std::min(maximum, QFontMetricsF(cardFont(10, true)).horizontalAdvance(name) + 14);
}

// The group's name on a pill that reads on a window image as well as on the panel.
void drawBadge(QPainter& p, const QRectF& area, const QString& name) {
    p.setPen(Qt::NoPen);
    // A blue pill at alpha 235, nearly opaque so it reads on any window image.
    p.setBrush(QColor(0x2F, 0x6F, 0xD6, 235));
    p.drawRoundedRect(area, area.height() / 2, area.height() / 2);
    drawLine(p, area.adjusted(7, 0, -7, 0), name, cardFont(10, true), Qt::white, Qt::AlignHCenter);
}

// The application's name, and where the window is when that is not simply on the screen.
QString secondLine(const WindowPreviewItem& item) {
    QString line = QString::fromStdString(item.appName);
    // The whereabouts are added after a middle dot only when there are any.
    if (!item.whereabouts.empty()) line += QStringLiteral(" · ") + QString::fromStdString(item.whereabouts);
    return line;
}

// Where the three controls go in each style: on the image, beside the icon, at the row's end;
// never over the title.
QPoint controlsPlace(WindowPreviewStyle style, const WindowPreviewSizing& sizing, QSize card) {
    // The strip's length along its axis, three hit squares; only the titles style uses it.
    const int length = WindowPreviewControls::hitSize * 3;
    switch (style) {
    case WindowPreviewStyle::thumbnails: {
        // These match the image rect that paintEvent draws in thumbnails style, so the strip sits
        // 4 pixels inside the image's top-left corner.
        const double header = std::max(sizing.iconSize(18), 18.0) + 6;
        const double imageLeft = card.width() / 2.0 - sizing.thumbnailWidth() / 2;
        return QPoint(int(imageLeft) + 4, int(inset + header + 6) + 4);
    }
    // In icons style the vertical strip sits in the top-left corner, inside the inset.
    case WindowPreviewStyle::icons: return QPoint(int(inset), int(inset));
    case WindowPreviewStyle::titles:
        // In titles style the strip sits at the right end, centred vertically.
        return QPoint(card.width() - int(inset) - length, (card.height() - WindowPreviewControls::hitSize) / 2);
    }
    // Reached only for a style value outside the three cases.
    return {};
}

}  // namespace

WindowPreviewCard::WindowPreviewCard(const WindowPreviewItem& item, WindowPreviewStyle style,
                                     const WindowPreviewSizing& sizing, Actions actions, QWidget* parent)
    : QWidget(parent), item_(item), style_(style), sizing_(sizing), actions_(std::move(actions)) {
    // The size is fixed from the sizing for this style, so later items never change the card's
    // size.
    setFixedSize(int(std::lround(sizing.cardWidth(style))), int(std::lround(sizing.cardHeight(style))));
    // Tracking is needed so moves without a button held still show the controls.
    setMouseTracking(true);
    describe();
    // The strip's actions go through actions_ at each call.
    controls_ = new WindowPreviewControls([this](WindowPreviewControlAction a) { if (actions_.onControl) actions_.onControl(a); },
                                          style == WindowPreviewStyle::icons ? Qt::Vertical : Qt::Horizontal, this);
    // The strip is placed once, since the size never changes.
    controls_->move(controlsPlace(style, sizing, size()));
    controls_->hide();
}

void WindowPreviewCard::describe() {
    QString about = QString::fromStdString(item_.title);
    // Grouped windows add their group after a dash. The tooltip puts the application line first,
    // then the same text.
    if (!item_.groupName.empty()) about += QStringLiteral(" — ") + qtext(L10n::text("Group: %@", item_.groupName));
    setAccessibleName(about);
    setAccessibleDescription(secondLine(item_));
    setToolTip(secondLine(item_) + QStringLiteral(" — ") + about);
}

void WindowPreviewCard::setItem(const WindowPreviewItem& item) {
    item_ = item;
    describe();
    update();
}

void WindowPreviewCard::setSelected(bool selected) {
    // No repaint when the state is unchanged.
    if (selected == selected_) return;
    selected_ = selected;
    update();
}

bool WindowPreviewCard::showsControls() const { return controls_->isVisible(); }

void WindowPreviewCard::setShowsControls(bool shows) {
    if (shows == controls_->isVisible()) return;
    controls_->setVisible(shows);
    // The titles style ends its text before the strip when the strip is shown, and draws the badge
    // only when it is hidden.
    update();  // the titles row makes room for them
}

// The whole card, not a corner of it: the controls sit where they cover no text.
void WindowPreviewCard::mouseMoveEvent(QMouseEvent* event) { setShowsControls(rect().contains(event->position().toPoint())); }

// The strip hides whenever the pointer leaves the card.
void WindowPreviewCard::leaveEvent(QEvent*) { setShowsControls(false); }

void WindowPreviewCard::mouseReleaseEvent(QMouseEvent* event) {
    // Only a left release inside the card clicks; pressing and moving out before letting go does
    // nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && actions_.onClick) actions_.onClick();
}

void WindowPreviewCard::contextMenuEvent(QContextMenuEvent* event) {
    // The panel, and this card with it, may go while the menu is open (Alt let go, Escape): the
    // menu is the card's child and runs on the application's loop, never on this stack.
    auto* menu = new QMenu(this);
    // The menu deletes itself once closed, and as a child of the card it also goes when the card
    // does. Its actions use the card as context, so they never run after the card is gone.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(qtext(L10n::text("Close window")) + QStringLiteral("\tAlt+W"), this, [this] {
        if (actions_.onControl) actions_.onControl(WindowPreviewControlAction::closeWindow);
    });
    menu->addSeparator();
    menu->addAction(qtext(L10n::text("Quit app")) + QStringLiteral("\tAlt+Q"), this, [this] {
        if (actions_.onControl) actions_.onControl(WindowPreviewControlAction::closeApplication);
    });
    // Kept over the panel where it fits: a click on it is then plainly one on the switcher.
    const QRect panel = window()->geometry();
    const QSize size = menu->sizeHint();
    QPoint at = event->globalPos();
    // Clamped to the panel on both axes. For a panel spanning x 100 to 499 and a 150-wide menu, a
    // click at x 420 opens at 350. A menu wider than the panel starts at the panel's left edge.
    at.setX(std::max(panel.left(), std::min(at.x(), panel.right() + 1 - size.width())));
    at.setY(std::max(panel.top(), std::min(at.y(), panel.bottom() + 1 - size.height())));
    menu->popup(at);
}

void WindowPreviewCard::drawIcon(QPainter& p, const QRectF& area) const {
    const QIcon icon = Symbols::appIcon(item_.iconName, item_.icon);
    // A square as big as the area's shorter side, truncated to whole pixels and centred; the
    // pixmap is made at the device pixel ratio so it stays sharp on dense screens.
    const int side = int(std::min(area.width(), area.height()));
    p.drawPixmap(QRectF(area.center().x() - side / 2.0, area.center().y() - side / 2.0, side, side).toRect(),
                 icon.pixmap(QSize(side, side), devicePixelRatioF()));
}

void WindowPreviewCard::drawThumbnail(QPainter& p, const QRectF& area) const {
    QPainterPath clip;
    clip.addRoundedRect(area, 8, 8);
    // The dark rounded backdrop is drawn even with no image, behind the icon that stands in for
    // it.
    p.fillPath(clip, QColor(0, 0, 0, 46));
    const auto& kept = item_.thumbnail;
    if (!kept || kept->isNull()) {
        // No image: the application icon stands in for it.
        const double side = 64 * sizing_.thumbnailScale();
        drawIcon(p, QRectF(area.center().x() - side / 2, area.center().y() - side / 2, side, side));
        return;
    }
    // Drawn from the kept pixels as they are: no copy per card, and only cards in view paint.
    const QImage image(reinterpret_cast<const uchar*>(kept->argb.data()), kept->width, kept->height,
                       qsizetype(kept->width) * 4, QImage::Format_ARGB32);
    // Fitted whole and centred. A 1600×900 window in a 200×150 area is drawn 200×112.5, leaving
    // 18.75 above and below.
    const QSizeF fitted = QSizeF(image.size()).scaled(area.size(), Qt::KeepAspectRatio);
    const QRectF target(area.center().x() - fitted.width() / 2, area.center().y() - fitted.height() / 2, fitted.width(),
                        fitted.height());
    p.save();
    // The clip gives the image the backdrop's rounded corners.
    p.setClipPath(clip);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, image, QRectF(image.rect()));
    p.restore();
}

void WindowPreviewCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = rect();
    // A translucent white fill with a 3-pixel blue ring inset by 1.5, so the whole stroke lies
    // inside the card.
    if (selected_) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 36));
        p.drawRoundedRect(card.adjusted(2, 2, -2, -2), 12, 12);
        p.setPen(QPen(QColor(0x4C, 0x9A, 0xFF), 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(card.adjusted(1.5, 1.5, -1.5, -1.5), 12, 12);
    }
    // All content keeps inset pixels from each edge.
    const QRectF content = card.adjusted(inset, inset, -inset, -inset);
    const QString title = QString::fromStdString(item_.title);
    const QString app = secondLine(item_);
    const QString group = QString::fromStdString(item_.groupName);
    switch (style_) {
    case WindowPreviewStyle::thumbnails: {
        // The thumbnails style draws a header row of icon and title, the image 6 below it, and the
        // application line under the image.
        const double icon = sizing_.iconSize(18);
        const double header = std::max(icon, 18.0) + 6;
        drawIcon(p, QRectF(content.left(), content.top() + (header - icon) / 2, icon, icon));
        drawLine(p, QRectF(content.left() + icon + 6, content.top(), content.width() - icon - 6, header), title, cardFont(12, true),
                 textColour, Qt::AlignLeft);
        const QRectF image(content.center().x() - sizing_.thumbnailWidth() / 2, content.top() + header + 6,
                           sizing_.thumbnailWidth(), sizing_.thumbnailHeight());
        drawThumbnail(p, image);
        if (!group.isEmpty()) {
            // At most 8 narrower than the image, so the badge fits with 4 pixels to spare and sits
            // 4 in from the image's bottom-right corner.
            const double w = badgeWidth(group, image.width() - 8);
            drawBadge(p, QRectF(image.right() - 4 - w, image.bottom() - 4 - badgeHeight, w, badgeHeight), group);
        }
        // The application line fills the space from 4 below the image to the content's bottom.
        drawLine(p, QRectF(content.left(), image.bottom() + 4, content.width(), content.bottom() - image.bottom() - 4), app,
                 cardFont(11, false), secondaryColour, Qt::AlignHCenter);
        break;
    }
    case WindowPreviewStyle::icons: {
        // The icons style draws a large centred icon, an 18-pixel title line, a 16-pixel
        // application line and, 4 pixels below them at textTop + 38, the badge.
        const double icon = sizing_.iconSize(68);
        drawIcon(p, QRectF(content.center().x() - icon / 2, content.top() + 8, icon, icon));
        const double textTop = content.top() + 8 + icon + 8;
        drawLine(p, QRectF(content.left(), textTop, content.width(), 18), title, cardFont(12, true), textColour, Qt::AlignHCenter);
        drawLine(p, QRectF(content.left(), textTop + 18, content.width(), 16), app, cardFont(11, false), secondaryColour,
                 Qt::AlignHCenter);
        if (!group.isEmpty()) {
            const double w = badgeWidth(group, content.width());
            drawBadge(p, QRectF(content.center().x() - w / 2, textTop + 38, w, badgeHeight), group);
        }
        break;
    }
    case WindowPreviewStyle::titles: {
        const double icon = sizing_.iconSize(34);
        drawIcon(p, QRectF(content.left() + 4, content.center().y() - icon / 2, icon, icon));
        const double left = content.left() + 4 + icon + 10;
        double right = content.right();
        // With the strip shown, the text stops 6 pixels before it and the badge is left out.
        // Otherwise a badge of at most 140 pixels takes the right end, and the text stops 8 pixels
        // before it.
        if (controls_->isVisible()) {
            right = controls_->geometry().left() - 6;
        } else if (!group.isEmpty()) {
            const double w = badgeWidth(group, 140);
            drawBadge(p, QRectF(right - w, content.center().y() - badgeHeight / 2, w, badgeHeight), group);
            right -= w + 8;
        }
        const QRectF text(left, content.top(), right - left, content.height());
        // The title sits in the 18 pixels above the text's centre and the application line in the
        // 16 below it.
        drawLine(p, QRectF(text.left(), text.center().y() - 18, text.width(), 18), title, cardFont(13, true), textColour,
                 Qt::AlignLeft);
        drawLine(p, QRectF(text.left(), text.center().y(), text.width(), 16), app, cardFont(11, false), secondaryColour,
                 Qt::AlignLeft);
        break;
    }
    }
}

}  // namespace corvane
