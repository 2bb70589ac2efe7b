#pragma once
// The rename dialog: open exactly while one group is being renamed. Saving an empty or blank name
// clears the custom name (the manager trims it), so the group is named after its applications.
#include <QDialog>

#include "core/Uuid.h"

class QLineEdit;

namespace corvane {

class WindowManager;

class RenameGroupDialog : public QDialog {
public:
    // `draft`: the group's custom name, or "" when it has none.
    RenameGroupDialog(WindowManager& manager, Uuid groupID, const QString& draft, QWidget* parent = nullptr);

    const Uuid& groupID() const { return groupID_; }

private:
    Uuid groupID_;
};

}  // namespace corvane
