#pragma once
// Picks installed applications: several for the switcher's applications row, or one with a
// folder for a favourite window. Non-modal and deleted when closed, so no caller waits on it.
#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "platform/Workspace.h"

class QDialogButtonBox;
class QLineEdit;
class QListWidget;

namespace corvane {

class ApplicationChooserDialog : public QDialog {
    Q_OBJECT

public:
    enum class Choice { applications, favoriteWindow };
    ApplicationChooserDialog(const std::vector<InstalledApplication>& applications, Choice choice,
                             const std::optional<std::string>& preselected, QWidget* parent = nullptr);

signals:
    void applicationsChosen(const std::vector<std::string>& ids);
    void favoriteWindowChosen(const std::string& applicationID, const std::string& folder);

private:
    void updateAcceptable();
    void chooseFolder();
    void finish();

    Choice choice_;
    QListWidget* list_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

}  // namespace corvane
