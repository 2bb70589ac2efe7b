#include "WindowPreviewCard.h"

#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "Symbols.h"
#include "UiText.h"
#include "WindowPreviewControls.h"
#include "core/WindowPreviewControlsVisibilityPolicy.h"

namespace corvane {

namespace {

constexpr double inset = 8;  // the card's content keeps this far from its edge
const QColor textColour(0xF2, 0xF2, 0xF2);
const QColor secondaryColour(0xB4, 0xB4, 0xB8);

QFont cardFont(int pixels, bool semibold) {
    QFont f;
    f.setPixelSize(pixels);
    f.setWeight(semibold ? QFont::DemiBold : QFont::Normal);
    return f;
}

void drawLine(QPainter& p, const QRectF& area, const QString& text, const QFont& f, const QColor& colour,
              Qt::Alignment alignment) {
    p.setFont(f);
    p.setPen(colour);
    const QFontMetricsF metrics(f);
    p.drawText(area, alignment | Qt::AlignVCenter, metrics.elidedText(text, Qt::ElideRight, area.width()));
}

}  // namespace

WindowPreviewCard::WindowPreviewCard(const WindowPreviewItem& item, WindowPreviewStyle style,
                                     const WindowPreviewSizing& sizing, Actions actions, QWidget* parent)
    : QWidget(parent), item_(item), style_(style), sizing_(sizing), actions_(std::move(actions)) {
    setFixedSize(int(std::lround(sizing.cardWidth(style))), int(std::lround(sizing.cardHeight(style))));
    setMouseTracking(true);
    setAccessibleName(QString::fromStdString(item.title));
    setToolTip(QString::fromStdString(item.appName + " — " + item.title));
    if (item.thumbnail && !item.thumbnail->isNull()) {
        const QImage view(reinterpret_cast<const uchar*>(item.thumbnail->argb.data()), item.thumbnail->width,
                          item.thumbnail->height, qsizetype(item.thumbnail->width) * 4, QImage::Format_ARGB32);
        thumbnail_ = QPixmap::fromImage(view.copy());
    }
    controls_ = new WindowPreviewControls([this](WindowPreviewControlAction a) { if (actions_.onControl) actions_.onControl(a); }, this);
    controls_->move(int(inset), int(inset) / 2);
    controls_->hide();
}

void WindowPreviewCard::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    update();
}

bool WindowPreviewCard::showsControls() const { return controls_->isVisible(); }

void WindowPreviewCard::setShowsControls(bool shows) {
    if (shows != controls_->isVisible()) controls_->setVisible(shows);
}

void WindowPreviewCard::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    setShowsControls(WindowPreviewControlsVisibilityPolicy::shouldShowControls({at.x(), at.y()}, Rect(0, 0, width(), height())));
}

void WindowPreviewCard::leaveEvent(QEvent*) { setShowsControls(false); }

void WindowPreviewCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && actions_.onClick) actions_.onClick();
}

void WindowPreviewCard::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(qtext(L10n::text("Close window")), this, [this] {
        if (actions_.onControl) actions_.onControl(WindowPreviewControlAction::closeWindow);
    });
    menu.addSeparator();
    menu.addAction(qtext(L10n::text("Quit app")), this, [this] {
        if (actions_.onControl) actions_.onControl(WindowPreviewControlAction::closeApplication);
    });
    menu.exec(event->globalPos());
}

void WindowPreviewCard::drawIcon(QPainter& p, const QRectF& area) const {
    const QIcon icon = Symbols::appIcon(item_.iconName, item_.icon);
    const int side = int(std::min(area.width(), area.height()));
    p.drawPixmap(QRectF(area.center().x() - side / 2.0, area.center().y() - side / 2.0, side, side).toRect(),
                 icon.pixmap(QSize(side, side), devicePixelRatioF()));
}

void WindowPreviewCard::drawThumbnail(QPainter& p, const QRectF& area) const {
    QPainterPath clip;
    clip.addRoundedRect(area, 8, 8);
    p.fillPath(clip, QColor(0, 0, 0, 46));
    if (thumbnail_.isNull()) {
        // No image: the application icon stands in for it.
        const double side = 64 * sizing_.thumbnailScale();
        drawIcon(p, QRectF(area.center().x() - side / 2, area.center().y() - side / 2, side, side));
        return;
    }
    const QSizeF fitted = QSizeF(thumbnail_.size()).scaled(area.size(), Qt::KeepAspectRatio);
    const QRectF target(area.center().x() - fitted.width() / 2, area.center().y() - fitted.height() / 2, fitted.width(),
                        fitted.height());
    p.save();
    p.setClipPath(clip);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(target, thumbnail_, QRectF(thumbnail_.rect()));
    p.restore();
}

void WindowPreviewCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = rect();
    if (selected_) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 36));
        p.drawRoundedRect(card.adjusted(2, 2, -2, -2), 12, 12);
        p.setPen(QPen(QColor(0x4C, 0x9A, 0xFF), 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(card.adjusted(1.5, 1.5, -1.5, -1.5), 12, 12);
    }
    const QRectF content = card.adjusted(inset, inset, -inset, -inset);
    const QString title = QString::fromStdString(item_.title);
    const QString app = QString::fromStdString(item_.appName);
    switch (style_) {
    case WindowPreviewStyle::thumbnails: {
        const double icon = sizing_.iconSize(18);
        const double header = std::max(icon, 18.0) + 6;
        drawIcon(p, QRectF(content.left(), content.top() + (header - icon) / 2, icon, icon));
        drawLine(p, QRectF(content.left() + icon + 6, content.top(), content.width() - icon - 6, header), title, cardFont(12, true),
                 textColour, Qt::AlignLeft);
        const QRectF image(content.center().x() - sizing_.thumbnailWidth() / 2, content.top() + header + 6,
                           sizing_.thumbnailWidth(), sizing_.thumbnailHeight());
        drawThumbnail(p, image);
        drawLine(p, QRectF(content.left(), image.bottom() + 4, content.width(), content.bottom() - image.bottom() - 4), app,
                 cardFont(11, false), secondaryColour, Qt::AlignHCenter);
        break;
    }
    case WindowPreviewStyle::icons: {
        const double icon = sizing_.iconSize(68);
        drawIcon(p, QRectF(content.center().x() - icon / 2, content.top() + 8, icon, icon));
        const double textTop = content.top() + 8 + icon + 8;
        drawLine(p, QRectF(content.left(), textTop, content.width(), 18), title, cardFont(12, true), textColour, Qt::AlignHCenter);
        drawLine(p, QRectF(content.left(), textTop + 18, content.width(), 16), app, cardFont(11, false), secondaryColour,
                 Qt::AlignHCenter);
        break;
    }
    case WindowPreviewStyle::titles: {
        const double icon = sizing_.iconSize(34);
        drawIcon(p, QRectF(content.left() + 4, content.center().y() - icon / 2, icon, icon));
        const double left = content.left() + 4 + icon + 10;
        const QRectF text(left, content.top(), content.right() - left, content.height());
        drawLine(p, QRectF(text.left(), text.center().y() - 18, text.width(), 18), title, cardFont(13, true), textColour,
                 Qt::AlignLeft);
        drawLine(p, QRectF(text.left(), text.center().y(), text.width(), 16), app, cardFont(11, false), secondaryColour,
                 Qt::AlignLeft);
        break;
    }
    }
}

}  // namespace corvane
