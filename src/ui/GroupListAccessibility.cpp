/*
 * Presents a GroupListView to assistive technology as a List whose children are one ListItem per
 * model row. Each row interface is created when first requested, registered with QAccessible, and
 * cached by its Id. The cache is emptied whenever rows are reset, moved, inserted or removed,
 * because rows are identified only by their number. A row's actions are the labels of its
 * delegate's available buttons, and doAction emits the delegate's triggered signal just as a click
 * does. The factory is installed once, by the first GroupListView to be constructed.
 */
#include "GroupListAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <vector>

#include "GroupList.h"

namespace corvane {

namespace {

// Identifies its row by number only. view_ is a QPointer, so the interface becomes invalid once
// the view is destroyed. The interface has no QObject behind it.
class GroupRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    GroupRowAccessible(GroupListView* view, int row) : view_(view), row_(row) {}

    // The interface stays valid only while the view exists and the current model still has this
    // row.
    bool isValid() const override { return view_ && index().isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    int row() const { return row_; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString&) override {}

    // Name and description come from the model's accessible roles, which give the group name and
    // its caption.
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        switch (t) {
        case QAccessible::Name: return index().data(Qt::AccessibleTextRole).toString();
        case QAccessible::Description: return index().data(Qt::AccessibleDescriptionRole).toString();
        default: return {};
        }
    }
    // visualRect is in viewport coordinates, so its top-left corner is mapped to global screen
    // coordinates.
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect local = view_->visualRect(index());
        return QRect(view_->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) return s;
        s.focusable = true;
        s.focused = view_->hasFocus() && view_->currentIndex() == index();
        // The row is reported as checkable, with checked mirroring the collects flag shown by the
        // switch.
        s.checkable = true;
        s.checked = index().data(GroupListModel::CollectsRole).toBool();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    // Button rectangles are computed only to enumerate the buttons; the names are the labels of
    // those isAvailable accepts for this row at the time of the call.
    QStringList actionNames() const override {
        QStringList names;
        if (!isValid()) return names;
        for (const auto& button : GroupRowDelegate::buttons(view_->visualRect(index()), view_))
            if (view_->rowDelegate()->isAvailable(button.action, index())) names << button.label;
        return names;
    }
    // An unknown name or an unavailable button does nothing; a match emits the same signal as a
    // mouse click.
    void doAction(const QString& name) override {
        if (!isValid()) return;
        for (const auto& button : GroupRowDelegate::buttons(view_->visualRect(index()), view_))
            if (button.label == name && view_->rowDelegate()->isAvailable(button.action, index()))
                emit view_->rowDelegate()->triggered(button.action, index());
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        return name == GroupRowDelegate::label(GroupRowDelegate::Action::rename) ? QStringList{QStringLiteral("F2")} : QStringList{};
    }

private:
    // The row number is resolved against the view's current model on every call, with an invalid
    // index when there is no view or no model.
    QModelIndex index() const { return view_ && view_->model() ? view_->model()->index(row_, 0) : QModelIndex(); }

    QPointer<GroupListView> view_;
    int row_;
};

class GroupListAccessible : public QAccessibleWidget {
public:
    // dataChanged is not connected, because changed data keeps row numbers valid and each
    // interface reads its text live.
    explicit GroupListAccessible(GroupListView* view) : QAccessibleWidget(view, QAccessible::List) {
        // Rows are made when asked and forgotten whenever the list changes.
        QAbstractItemModel* model = view->model();
        if (!model) return;
        auto forget = [this] { forgetRows(); };
        connections_ = {QObject::connect(model, &QAbstractItemModel::modelReset, forget),
                        QObject::connect(model, &QAbstractItemModel::layoutChanged, forget),
                        QObject::connect(model, &QAbstractItemModel::rowsInserted, forget),
                        QObject::connect(model, &QAbstractItemModel::rowsRemoved, forget)};
    }
    // The connections are closed before the cached interfaces are deleted, so a late model signal
    // cannot touch a destroyed object.
    ~GroupListAccessible() override {
        for (const auto& connection : connections_) QObject::disconnect(connection);
        forgetRows();
    }

    int childCount() const override { return view() && view()->model() ? view()->model()->rowCount() : 0; }
    // rows_ grows with zero Ids up to the current row count, and a row's interface is registered
    // on its first request, so later requests return the same interface. rows_ is mutable because
    // this is a const query.
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        if (rows_.size() < std::size_t(childCount())) rows_.resize(std::size_t(childCount()), 0);
        auto& id = rows_[std::size_t(index)];
        if (!id) id = QAccessible::registerAccessibleInterface(new GroupRowAccessible(view(), index));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* row = dynamic_cast<const GroupRowAccessible*>(child);
        // A row counts as a child only if its parent, looked up from its view, is this interface.
        return row && row->parent() == this ? row->row() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (!view()) return nullptr;
        // The global point is mapped into the viewport before hit-testing; a point between rows
        // gives null.
        const QModelIndex at = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return at.isValid() ? child(at.row()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        return view() && view()->currentIndex().isValid() ? child(view()->currentIndex().row()) : nullptr;
    }

private:
    GroupListView* view() const { return static_cast<GroupListView*>(widget()); }
    void forgetRows() {
        for (auto id : rows_)
            if (id) QAccessible::deleteAccessibleInterface(id);
        rows_.clear();
    }
    mutable std::vector<QAccessible::Id> rows_;
    std::vector<QMetaObject::Connection> connections_;
};

// Answers only for the exact GroupListView class name and a widget object; every other class gets
// nullptr from this factory.
QAccessibleInterface* groupListFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(GroupListView::staticMetaObject.className()) || !object || !object->isWidgetType())
        return nullptr;
    return new GroupListAccessible(static_cast<GroupListView*>(object));
}

}  // namespace

GroupListView::GroupListView(GroupRowDelegate* delegate, QWidget* parent) : QListView(parent), delegate_(delegate) {
    // The function-local static runs the lambda only once per process, so the factory is installed
    // once however many views are created.
    static const bool installed = [] {
        QAccessible::installFactory(groupListFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace corvane
