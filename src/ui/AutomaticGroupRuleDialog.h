#pragma once
// The rule editor of one group: which applications and title keywords its collecting takes, and
// the switch. Edits stay in the dialog until Save hands them to the manager in one operation.
#include <QDialog>

#include "app/TabGroup.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace corvane {

class WindowManager;

class AutomaticGroupRuleDialog : public QDialog {
public:
    // `enabling`: the switch starts on, whatever the group does now.
    AutomaticGroupRuleDialog(WindowManager& manager, const GroupRef& group, bool enabling, QWidget* parent = nullptr);

    const Uuid& groupID() const { return groupID_; }
    // The rule as edited so far.
    AutomaticGroupRule rule() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void renderScope();
    void fitHeight();
    void renderSave();

    WindowManager& manager_;
    Uuid groupID_;
    QCheckBox* enabled_;
    QComboBox* scope_;
    QListWidget* applications_;
    QLabel* noApplication_;
    QLabel* applicationsHint_;
    QLineEdit* keywords_;
    QPushButton* save_;
};

}  // namespace corvane
