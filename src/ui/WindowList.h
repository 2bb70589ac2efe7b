#pragma once
// The settings window's window list: one model row per listed window, drawn by a delegate as an
// icon, the title, the application or group caption, and a tick, a ring or a lock. No widget per
// row, so thousands of windows list at once and cost only their data.
#include <QAbstractListModel>
#include <QIcon>
#include <QStyledItemDelegate>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "app/AccessibilityWindow.h"

namespace corvane {

class WindowListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { CaptionRole = Qt::UserRole + 1, LockedRole };

    struct Row {
        WindowRef window;
        bool selected = false;
        // The name of the window's group, if it has one.
        std::optional<QString> groupName;
        // In a group that cannot be changed here: a lock instead of a tick, and no clicks.
        bool locked = false;
    };

    using QAbstractListModel::QAbstractListModel;

    // Rows that stay in place are updated where they are (the view keeps its current row and
    // scroll position); any other change lists everything anew.
    void setRows(std::vector<Row> rows);
    const WindowRef& window(const QModelIndex& index) const { return rows_[std::size_t(index.row())].window; }
    QModelIndex indexOf(const std::string& windowID) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Ticking a row (by click, key or assistive technology) asks; the row changes once the
    // settings window has decided and lists it again.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void toggleRequested(const WindowRef& window);

private:
    // What a row shows, copied: the manager updates titles in place, and a row must see the change.
    struct Shown {
        WindowRef window;
        QString title;
        QString caption;
        std::optional<std::string> iconName;
        std::shared_ptr<const Image> icon;
        bool selected = false;
        bool locked = false;

        bool looksLike(const Shown& other) const {
            return title == other.title && caption == other.caption && iconName == other.iconName && icon == other.icon &&
                   selected == other.selected && locked == other.locked;
        }
    };
    static Shown shown(Row row);
    QIcon icon(const Shown& row) const;

    std::vector<Shown> rows_;
    // Windows of one application share their icon; looked up when a row is first drawn.
    struct IconKey {
        std::optional<std::string> name;
        std::shared_ptr<const Image> pixels;
        bool operator<(const IconKey& other) const {
            return std::tie(name, pixels) < std::tie(other.name, other.pixels);
        }
    };
    mutable std::map<IconKey, QIcon> icons_;
};

class WindowRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A click or Space on an enabled row ticks or unticks it.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // The whole title in a tip, while the row cuts it.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    static constexpr int iconSize = 28;
    static constexpr int markSize = 18;
    // Where the row draws its icon.
    static QRect iconRect(const QRect& row);

private:
    static QRect textRect(const QRect& row);
};

}  // namespace corvane
