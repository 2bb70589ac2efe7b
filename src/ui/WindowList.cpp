/*
 * The model keeps one Shown copy per row, made from a Row, and answers every role from that copy.
 * The delegate paints only from those roles and turns a click or Space into setData. setData emits
 * toggleRequested without changing the row, so the tick moves only when setRows is called again.
 * Icons are built on first draw, cached by name and pixel pointer, and pruned at the end of each
 * setRows. When the same ids appear in the same places, setRows signals only the rows that look
 * different; any other change resets the whole model.
 */
#include "WindowList.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "Symbols.h"
#include "UiText.h"

namespace corvane {

namespace {

// Margin in pixels at a row's left and right edges; the icon and the mark keep this far from them.
constexpr int horizontalMargin = 8;
constexpr int verticalMargin = 5;
constexpr int gap = 10;
// Pixels between the title line and the caption line.
constexpr int lineGap = 2;

QFont captionFont(QFont font) {
    // The caption is drawn at 90% of the row font's point size.
    font.setPointSizeF(font.pointSizeF() * 0.9);
    return font;
}

}  // namespace

WindowListModel::Shown WindowListModel::shown(Row row) {
    const auto& window = *row.window;
    // A grouped window's caption names its group; any other window's caption is its application
    // name.
    QString caption = row.groupName ? qtext(L10n::text("In %@", row.groupName->toStdString())) : QString::fromStdString(window.appName);
    return {row.window, QString::fromStdString(window.title), std::move(caption), window.iconName, window.icon, row.selected,
            row.locked};
}

void WindowListModel::setRows(std::vector<Row> rows) {
    // Same places means the same count and the same window id at every position; one window added,
    // removed or moved resets the whole list.
    const bool samePlaces = rows.size() == rows_.size() &&
                            std::equal(rows.begin(), rows.end(), rows_.begin(),
                                       [](const Row& a, const Shown& b) { return a.window->id == b.window->id; });
    if (samePlaces) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            Shown next = shown(std::move(rows[i]));
            // Compared before overwriting, so only rows whose shown data differ send dataChanged.
            const bool changed = !next.looksLike(rows_[i]);
            rows_[i] = std::move(next);
            if (changed) emit dataChanged(index(int(i)), index(int(i)));
        }
    } else {
        std::vector<Shown> next;
        next.reserve(rows.size());
        for (auto& row : rows) next.push_back(shown(std::move(row)));
        // Reset brackets the swap, so views drop their current row and scroll position along with
        // the old rows.
        beginResetModel();
        rows_ = std::move(next);
        endResetModel();
    }
    // Icons of windows no longer listed; the cache holds the last reference to their pixels.
    std::erase_if(icons_, [](const auto& entry) { return entry.first.pixels && entry.first.pixels.use_count() == 1; });
}

QModelIndex WindowListModel::indexOf(const std::string& windowID) const {
    // A linear scan; an unlisted id gives an invalid index.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].window->id == windowID) return index(int(i));
    return {};
}

// A flat list: rows under a valid parent never exist.
int WindowListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant WindowListModel::data(const QModelIndex& index, int role) const {
    // Out-of-range or invalid indexes give an empty variant for every role.
    if (!index.isValid() || std::size_t(index.row()) >= rows_.size()) return {};
    const Shown& row = rows_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    // Assistive technology reads the same title and caption the delegate draws.
    case Qt::AccessibleTextRole: return row.title;
    case CaptionRole:
    case Qt::AccessibleDescriptionRole: return row.caption;
    case Qt::DecorationRole: return icon(row);
    case Qt::CheckStateRole: return row.selected ? Qt::Checked : Qt::Unchecked;
    case LockedRole: return row.locked;
    default: return {};
    }
}

Qt::ItemFlags WindowListModel::flags(const QModelIndex& index) const {
    // Locked rows lack ItemIsEnabled, so neither the delegate nor setData will toggle them.
    if (!index.isValid() || rows_[std::size_t(index.row())].locked) return Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
}

bool WindowListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !(flags(index) & Qt::ItemIsEnabled)) return false;
    const Shown& row = rows_[std::size_t(index.row())];
    // A request for the state the row already has changes nothing and returns false.
    if ((value.toInt() == Qt::Checked) == row.selected) return false;
    emit toggleRequested(row.window);
    return true;
}

QIcon WindowListModel::icon(const Shown& row) const {
    IconKey key{row.iconName, row.icon};
    auto found = icons_.find(key);
    // Made on first use and stored. The cache is mutable because data() is const.
    if (found == icons_.end()) found = icons_.emplace(key, Symbols::appIcon(row.iconName, row.icon)).first;
    return found->second;
}

QRect WindowRowDelegate::iconRect(const QRect& row) {
    // Vertically centred, plus one pixel. For a row at top 0 and 48 high, the centre y is 23, so
    // the icon spans y 10 to 37.
    return {row.left() + horizontalMargin, row.center().y() - iconSize / 2 + 1, iconSize, iconSize};
}

QRect WindowRowDelegate::textRect(const QRect& row) {
    // The text keeps 46 pixels from the left (margin, icon, gap) and 36 from the right (margin,
    // mark, gap), and 5 from the top and bottom.
    return row.adjusted(horizontalMargin + iconSize + gap, verticalMargin, -(horizontalMargin + markSize + gap), -verticalMargin);
}

QSize WindowRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int text = QFontMetrics(option.font).height() + lineGap + QFontMetrics(captionFont(option.font)).height();
    // The width is the 82-pixel minimum for margins, icon, mark and gaps. The height is 10 plus
    // the taller of the icon and the text. With lines of 16 and 14, the text is 32, so the row is
    // 42.
    return {horizontalMargin * 2 + iconSize + markSize + 2 * gap, 2 * verticalMargin + std::max(iconSize, text)};
}

void WindowRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QPalette& palette = option.palette;
    const bool enabled = option.state & QStyle::State_Enabled;
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    const bool locked = index.data(WindowListModel::LockedRole).toBool();
    const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    QColor fill = palette.color(QPalette::Highlight);
    // Ticked rows get a 14% fill and hovered enabled rows 7%; any other row gets a transparent
    // fill.
    fill.setAlphaF(checked ? 0.14 : (option.state & QStyle::State_MouseOver) && enabled ? 0.07 : 0.0);
    // The focus ring shows only while the view's window is active.
    const bool focused = (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Active);
    painter->setPen(focused ? QPen(palette.color(QPalette::Highlight), 1.5) : Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRoundedRect(QRectF(option.rect).adjusted(1, 1, -1, -1), 6, 6);

    const auto mode = enabled ? QIcon::Normal : QIcon::Disabled;
    index.data(Qt::DecorationRole).value<QIcon>().paint(painter, iconRect(option.rect), Qt::AlignCenter, mode);

    const QRect text = textRect(option.rect);
    const QFont caption = captionFont(option.font);
    const QFontMetrics titleMetrics(option.font), captionMetrics(caption);
    const int block = titleMetrics.height() + lineGap + captionMetrics.height();
    // The two-line block is centred in the text rect with the same one-pixel nudge as the icon;
    // the caption starts lineGap below the title.
    const QRect titleLine(text.left(), text.center().y() - block / 2 + 1, text.width(), titleMetrics.height());
    const QRect captionLine(text.left(), titleLine.bottom() + 1 + lineGap, text.width(), captionMetrics.height());
    painter->setFont(option.font);
    painter->setPen(palette.color(group, QPalette::WindowText));
    painter->drawText(titleLine, Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, titleLine.width()));
    painter->setFont(caption);
    // The caption uses the placeholder colour, quieter than the title.
    painter->setPen(palette.color(group, QPalette::PlaceholderText));
    painter->drawText(captionLine, Qt::AlignLeft | Qt::AlignVCenter,
                      captionMetrics.elidedText(index.data(WindowListModel::CaptionRole).toString(), Qt::ElideRight,
                                                captionLine.width()));

    // A lock takes the place of the tick or ring whatever the row's selection.
    const auto mark = locked ? Symbols::Mark::locked : checked ? Symbols::Mark::ticked : Symbols::Mark::unticked;
    // Right-aligned so the mark's right edge is exactly horizontalMargin in from the row's right
    // edge.
    const QRect markBox(option.rect.right() - horizontalMargin - markSize + 1, option.rect.center().y() - markSize / 2 + 1, markSize,
                        markSize);
    QIcon(Symbols::mark(mark, markSize, palette)).paint(painter, markBox, Qt::AlignCenter, mode);
    painter->restore();
}

bool WindowRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) {
    // Events on locked rows are never consumed.
    if (!(index.flags() & Qt::ItemIsEnabled)) return false;
    auto toggle = [&] {
        const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        return true;
    };
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a left release inside the row toggles; toggle returns true, so the release is
        // consumed.
        return mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint()) && toggle();
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Space or Select toggles; other keys fall through to the view.
        return (key == Qt::Key_Space || key == Qt::Key_Select) && toggle();
    }
    default: return false;
    }
}

bool WindowRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) {
    // Help events other than tooltips go to the base delegate.
    if (event->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString title = index.data(Qt::DisplayRole).toString();
    // Measured with the same font and width the title is elided to, so the tip appears exactly
    // when the row shortens the title; the event is consumed either way.
    if (QFontMetrics(option.font).horizontalAdvance(title) > textRect(option.rect).width())
        QToolTip::showText(event->globalPos(), title, view);
    else
        QToolTip::hideText();
    return true;
}

}  // namespace corvane
