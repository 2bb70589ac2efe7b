#pragma once
// One entry of the group list: a live group, or the placeholder of a saved group whose windows
// have not reopened yet.
#include <QFrame>

#include "app/WindowCorvane.h"

class QLabel;
class QPushButton;

namespace corvane {

class GroupRow : public QFrame {
    Q_OBJECT

public:
    explicit GroupRow(QWidget* parent = nullptr);
    void setGroup(const GroupRef& group);
    const GroupRef& group() const { return group_; }

signals:
    void showRequested();
    void renameRequested();
    void editRequested();
    void deleteRequested();

private:
    GroupRef group_;
    QLabel* name_;
    QLabel* caption_;
    QPushButton* show_;
    QPushButton* edit_;
};

}  // namespace corvane
