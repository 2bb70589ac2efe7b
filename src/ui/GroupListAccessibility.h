#pragma once
// The group list's rows are painted, not widgets: this gives assistive technology one list item
// per group with the row's buttons as its actions, under the names the buttons show.
#include <QListView>

namespace corvane {

class GroupRowDelegate;

class GroupListView : public QListView {
    Q_OBJECT

public:
    explicit GroupListView(GroupRowDelegate* delegate, QWidget* parent = nullptr);
    GroupRowDelegate* rowDelegate() const { return delegate_; }

private:
    GroupRowDelegate* delegate_;
};

}  // namespace corvane
