/*
 * Draws a labelled rounded outline in a floating window placed over a frame given in root pixels.
 * The window's mask is cut to the outline's ring plus the label capsule, so everything else is not
 * part of the window. reshape() rebuilds that mask whenever the size or the title changes, because
 * both move or resize the capsule. Two fixed Looks give the drop-target and layout-preview styles.
 */
#include "RegionOutlinePanel.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "FloatingPanel.h"
#include "PixelScale.h"

namespace corvane {

namespace {

// Points.
struct Look {
    double cornerRadius;
    double lineWidth;
    double labelTop;  // from the outline's top edge; negative: centred
    double labelPaddingX, labelPaddingY;
    int fontPixels;
};

constexpr Look dropTargetLook{6, 2, -1, 10, 3, 12};
constexpr Look layoutPreviewLook{12, 3, 16, 12, 5, 14};

class OutlineWindow final : public QWidget {
public:
    explicit OutlineWindow(const Look& look) : look_(look) {
        makeFloatingPanel(*this, false);
        // No system background is drawn, so only what paintEvent paints shows inside the mask.
        setAttribute(Qt::WA_NoSystemBackground);
    }

    void setTitle(const QString& title) {
        title_ = title;
        setAccessibleName(title);
        // The title sets the capsule's width, so the mask must be rebuilt before repainting.
        reshape();
        update();
    }

protected:
    // Both the ring and the capsule's place depend on the size.
    void resizeEvent(QResizeEvent*) override { reshape(); }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor accent = palette().color(QPalette::Highlight);
        // The pen is centred on the path, so insetting by half its width keeps the whole stroke
        // inside the widget and the masked ring.
        const double half = look_.lineWidth / 2;
        p.setPen(QPen(accent, look_.lineWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(bounds().adjusted(half, half, -half, -half), look_.cornerRadius, look_.cornerRadius);
        const QRectF label = labelRect();
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        // A radius of half the height gives the capsule round ends.
        p.drawRoundedRect(label, label.height() / 2, label.height() / 2);
        p.setPen(palette().color(QPalette::HighlightedText));
        p.setFont(font());
        p.drawText(label, Qt::AlignCenter | Qt::TextSingleLine, title_);
    }

private:
    QFont font() const {
        QFont f;
        f.setPixelSize(look_.fontPixels);
        f.setWeight(QFont::DemiBold);
        return f;
    }
    QRectF bounds() const { return QRectF(rect()); }
    // The title's capsule, kept inside the outline.
    QRectF labelRect() const {
        const QFontMetricsF metrics(font());
        const QRectF b = bounds();
        // The width is capped at the outline's width, so a long title cannot make the capsule
        // wider than the outline.
        const double w = std::min(metrics.horizontalAdvance(title_) + 2 * look_.labelPaddingX, b.width());
        const double h = std::min(metrics.height() + 2 * look_.labelPaddingY, b.height());
        // A negative labelTop centres the capsule vertically; otherwise it sits labelTop down but
        // never past the bottom edge. Example: preview look, a 30-point-high outline and a 28-high
        // capsule give a top of min(16, 2) = 2.
        const double top = look_.labelTop < 0 ? b.center().y() - h / 2 : std::min(look_.labelTop, b.height() - h);
        return {b.center().x() - w / 2, top, w, h};
    }
    void reshape() {
        const QRectF outer(rect());
        // The inner path is inset by a full line width and its corner radius reduced by the same
        // amount, so the ring left over is one line width wide.
        const double inset = look_.lineWidth;
        QPainterPath ring, inner, label;
        ring.addRoundedRect(outer, look_.cornerRadius, look_.cornerRadius);
        inner.addRoundedRect(outer.adjusted(inset, inset, -inset, -inset), look_.cornerRadius - look_.lineWidth,
                             look_.cornerRadius - look_.lineWidth);
        const QRectF l = labelRect();
        label.addRoundedRect(l, l.height() / 2, l.height() / 2);
        // The capsule is added after the subtraction, so it stays solid where it sits inside the
        // ring's hole.
        setMask(QRegion(ring.toFillPolygon().toPolygon()) - QRegion(inner.toFillPolygon().toPolygon()) +
                QRegion(label.toFillPolygon().toPolygon()));
    }

    Look look_;
    QString title_;
};

}  // namespace

RegionOutlinePanel::RegionOutlinePanel(Style style)
    : window_(std::make_unique<OutlineWindow>(style == Style::dropTarget ? dropTargetLook : layoutPreviewLook)) {}

RegionOutlinePanel::~RegionOutlinePanel() = default;

void RegionOutlinePanel::show(const Rect& frame, const std::string& title) {
    // window_ is always the OutlineWindow made in the constructor, so this downcast matches the
    // real type.
    auto& window = static_cast<OutlineWindow&>(*window_);
    placeFloatingPanel(window, PixelScale::toLogical(frame, PixelScale::currentScreens()));
    window.setTitle(QString::fromStdString(title));
    window.show();
    // raise puts the outline above windows shown since it was last raised.
    window.raise();
}

void RegionOutlinePanel::hide() { window_->hide(); }

}  // namespace corvane
