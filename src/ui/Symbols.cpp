/*
 * Builds the pictures the widgets show: theme icons with a style fallback, hand-painted round
 * marks in palette colours, and other applications' icons. Named icons go through one cache that
 * is emptied whenever the icon theme changes. appIcon tries the given name, then the raw pixels,
 * then the generic application name through the same cache, and finally the style's file icon.
 */
#include "Symbols.h"

#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace corvane::Symbols {

namespace {
// The theme's icon wins; the style's standard icon is used only when the theme has none under that
// name.
QIcon themed(const char* name, QStyle::StandardPixmap fallback) {
    return QIcon::fromTheme(QLatin1String(name), QApplication::style()->standardIcon(fallback));
}

// Resolved once per name and theme, since every row of every refresh asks; null when not found.
QIcon named(const QString& name) {
    static QHash<QString, QIcon> cache;
    static QString cachedTheme;
    // A theme change drops every entry, the null ones too, so each name is looked up again under
    // the new theme.
    if (QIcon::themeName() != cachedTheme) {
        cache.clear();
        cachedTheme = QIcon::themeName();
    }
    // Null results are cached as well, so a name that was not found is not searched again until
    // the theme changes.
    if (auto it = cache.constFind(name); it != cache.cend()) return *it;
    QIcon icon;
    // A name without a leading slash goes to the theme; an absolute path is loaded only if the
    // file exists, and otherwise stays null.
    if (!name.startsWith(u'/')) {
        icon = QIcon::fromTheme(name);
    } else if (QFileInfo(name).isFile()) {  // it may have changed since the desktop looked
        icon = QIcon(name);
    }
    // A file Qt cannot read still makes a non-null icon: only a picture counts.
    if (!icon.isNull() && icon.pixmap(16).isNull()) icon = QIcon();
    cache.insert(name, icon);
    return icon;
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

QIcon preferences() {
    return themed("preferences-system", QStyle::SP_ComputerIcon);
}

QIcon windowSwitcher() {
    return themed("preferences-system-windows", QStyle::SP_DesktopIcon);
}

QPixmap mark(Mark mark, int size, const QPalette& palette) {
    // The square starts transparent and the shape is inset one pixel on each side so antialiased
    // edges are not clipped: at size 16 the circle is 14 pixels wide at (1, 1).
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
        // The tick's points are fractions of size, so it scales with the mark: at 16 it runs from
        // (4.48, 8.32) through (7.04, 10.88) to (11.52, 5.76).
        check.moveTo(size * 0.28, size * 0.52);
        check.lineTo(size * 0.44, size * 0.68);
        check.lineTo(size * 0.72, size * 0.36);
        p.setPen(QPen(palette.color(QPalette::HighlightedText), size * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(check);
        break;
    }
    case Mark::locked: {
        // A filled circle with a padlock in the base colour: a rounded body, and above it the
        // upper half of an ellipse as the shackle (Qt angles are sixteenths of a degree, so 180 *
        // 16 is a half turn).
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

QIcon appIcon(const std::optional<std::string>& iconName, const std::shared_ptr<const Image>& pixels) {
    if (iconName)
        if (QIcon icon = named(QString::fromStdString(*iconName)); !icon.isNull()) return icon;
    if (pixels && !pixels->isNull()) {
        // The QImage only borrows the buffer, with rows of width * 4 bytes; QPixmap::fromImage
        // converts it into the pixmap's own storage before the view goes out of scope.
        const QImage view(reinterpret_cast<const uchar*>(pixels->argb.data()), pixels->width, pixels->height,
                          qsizetype(pixels->width) * 4, QImage::Format_ARGB32);
        return QIcon(QPixmap::fromImage(view));
    }
    // The generic name goes through the same cache; the style's file icon is the last resort.
    if (QIcon icon = named(QStringLiteral("application-x-executable")); !icon.isNull()) return icon;
    return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
}

}  // namespace corvane::Symbols
