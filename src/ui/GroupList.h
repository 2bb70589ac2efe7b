#pragma once
// The settings window's group list: live groups and the placeholders of saved groups whose
// windows have not reopened yet, one model row each, drawn by a delegate with the row's buttons
// (Rules, Show, Rename group, Edit, Delete group). No widget per row, so thousands of saved groups cost
// only their data.
#include <QAbstractListModel>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <optional>
#include <vector>

#include "app/TabGroup.h"

namespace corvane {

class GroupListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { CaptionRole = Qt::UserRole + 1, HasWindowsRole, CollectsRole };

    using QAbstractListModel::QAbstractListModel;

    // Groups that stay in place are updated where they are; any other change lists all anew.
    void setGroups(const std::vector<GroupRef>& groups);
    const GroupRef& group(const QModelIndex& index) const { return rows_[std::size_t(index.row())].group; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Shown {
        GroupRef group;
        QString name;
        QString caption;
        bool hasWindows = false;
        bool collects = false;
        bool looksLike(const Shown& other) const {
            return name == other.name && caption == other.caption && hasWindows == other.hasWindows && collects == other.collects;
        }
    };
    static Shown shown(const GroupRef& group);
    std::vector<Shown> rows_;
};

class GroupRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class Action { automatic, rules, show, rename, edit, remove };
    struct Button {
        Action action;
        QString label;  // the accessible name; the switch and the trash show no text
        QRect rect;
    };

    using QStyledItemDelegate::QStyledItemDelegate;

    static QString label(Action action);
    // The row's buttons, left to right, for the item at `item` on `view`.
    static std::vector<Button> buttons(const QRect& item, const QWidget* view);
    // Show and Edit need windows; nothing but renaming and deleting while another group is edited.
    bool isAvailable(Action action, const QModelIndex& index) const;
    void setEditing(bool editing) { editing_ = editing; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A click on an available button runs its action; F2 renames.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

signals:
    void triggered(GroupRowDelegate::Action action, const QModelIndex& index);

private:
    // The button under the mouse since it was pressed, drawn sunken.
    QPersistentModelIndex pressedRow_;
    std::optional<Action> pressed_;
    bool editing_ = false;
};

}  // namespace corvane
