#include "Symbols.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace corvane::Symbols {

namespace {
QIcon themed(const char* name, QStyle::StandardPixmap fallback) {
    return QIcon::fromTheme(QLatin1String(name), QApplication::style()->standardIcon(fallback));
}
}  // namespace

QIcon applicationIcon() {
    return QIcon(QStringLiteral(":/velmora/velmora.svg"));
}

QIcon refresh() {
    return themed("view-refresh", QStyle::SP_BrowserReload);
}

QIcon trash() {
    return themed("user-trash", QStyle::SP_TrashIcon);
}

QIcon warning() {
    return themed("dialog-warning", QStyle::SP_MessageBoxWarning);
}

QPixmap mark(Mark mark, int size, const QPalette& palette) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(1, 1, size - 2, size - 2);
    const QColor secondary = palette.color(QPalette::PlaceholderText);
    switch (mark) {
    case Mark::unticked:
        p.setPen(QPen(secondary, 1.5));
        p.drawEllipse(box);
        break;
    case Mark::ticked: {
        p.setPen(Qt::NoPen);
        p.setBrush(palette.color(QPalette::Highlight));
        p.drawEllipse(box);
        QPainterPath check;
        check.moveTo(size * 0.28, size * 0.52);
        check.lineTo(size * 0.44, size * 0.68);
        check.lineTo(size * 0.72, size * 0.36);
        p.setPen(QPen(palette.color(QPalette::HighlightedText), size * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(check);
        break;
    }
    case Mark::locked: {
        p.setPen(Qt::NoPen);
        p.setBrush(secondary);
        p.drawEllipse(box);
        const QColor inside = palette.color(QPalette::Base);
        p.setBrush(inside);
        p.drawRoundedRect(QRectF(size * 0.3, size * 0.46, size * 0.4, size * 0.28), 1.5, 1.5);
        p.setPen(QPen(inside, size * 0.08));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(size * 0.36, size * 0.24, size * 0.28, size * 0.36), 0, 180 * 16);
        break;
    }
    }
    return pixmap;
}

QPixmap fromImage(const std::shared_ptr<const Image>& image, int size) {
    if (!image || image->isNull()) return {};
    QImage copy(image->width, image->height, QImage::Format_ARGB32);
    for (int y = 0; y < image->height; ++y)
        std::copy_n(image->argb.data() + std::size_t(y) * std::size_t(image->width), image->width,
                    reinterpret_cast<std::uint32_t*>(copy.scanLine(y)));
    return QPixmap::fromImage(copy.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace corvane::Symbols
