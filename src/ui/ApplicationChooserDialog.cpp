/*
 * Shows installed applications in a dialog that deletes itself when closed. In applications mode
 * several can be selected; in favourite-window mode only one can, and a folder field with a browse
 * button is added. updateAcceptable enables Add only when the inputs are valid and is re-run
 * whenever the selection or the folder text changes. finish gathers the selected ids, emits the
 * signal that fits the mode and closes the dialog.
 */
#include "ApplicationChooserDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "Symbols.h"
#include "UiText.h"

namespace corvane {

namespace {
// Carries each application's id on its item, apart from the name shown.
constexpr int idRole = Qt::UserRole;
}

ApplicationChooserDialog::ApplicationChooserDialog(const std::vector<InstalledApplication>& applications, Choice choice,
                                                   const std::optional<std::string>& preselected, QWidget* parent)
    : QDialog(parent), choice_(choice) {
    setAttribute(Qt::WA_DeleteOnClose);
    const bool favorite = choice == Choice::favoriteWindow;
    setWindowTitle(qtext(favorite ? L10n::text("Add favorite window…") : L10n::text("Add applications…")));
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(qtext(favorite ? L10n::text("Choose an app for the favorite window") : L10n::text("Add applications…")));
    layout->addWidget(prompt);

    list_ = new QListWidget;
    list_->setAccessibleName(prompt->text());
    list_->setSelectionMode(favorite ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    for (const auto& application : applications) {
        auto* item = new QListWidgetItem(Symbols::appIcon(application.iconName, nullptr), qtext(application.name), list_);
        item->setData(idRole, qtext(application.id));
        // Compares a string with an optional string: an empty preselection matches no item.
        if (application.id == preselected) {
            item->setSelected(true);
            list_->setCurrentItem(item);
        }
    }
    list_->setMinimumHeight(240);
    connect(list_, &QListWidget::itemSelectionChanged, this, &ApplicationChooserDialog::updateAcceptable);
    layout->addWidget(list_);

    if (favorite) {
        auto* folderPrompt = new QLabel(qtext(L10n::text("Choose a directory for the favorite window")));
        layout->addWidget(folderPrompt);
        auto* row = new QHBoxLayout;
        folder_ = new QLineEdit;
        folder_->setAccessibleName(folderPrompt->text());
        folder_->setPlaceholderText(QDir::homePath());
        connect(folder_, &QLineEdit::textChanged, this, &ApplicationChooserDialog::updateAcceptable);
        auto* browse = new QPushButton(qtext(L10n::text("Choose…")));
        browse->setAccessibleName(folderPrompt->text());
        connect(browse, &QPushButton::clicked, this, &ApplicationChooserDialog::chooseFolder);
        row->addWidget(folder_, 1);
        row->addWidget(browse);
        layout->addLayout(row);
    }

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons_->button(QDialogButtonBox::Ok)->setText(qtext(L10n::text("Add")));
    buttons_->button(QDialogButtonBox::Cancel)->setText(qtext(L10n::text("Cancel")));
    connect(buttons_, &QDialogButtonBox::accepted, this, &ApplicationChooserDialog::finish);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons_);
    // Sets the starting state of Add. Without a matching preselection it starts disabled, and in
    // favourite mode it also stays disabled until a folder is entered.
    updateAcceptable();
}

void ApplicationChooserDialog::updateAcceptable() {
    bool acceptable = !list_->selectedItems().isEmpty();
    // folder_ stays null in applications mode, so there only the selection counts. An empty or
    // relative path, or a folder that does not exist, keeps Add disabled. The home-path
    // placeholder is not text, so it never counts as a folder.
    if (folder_) acceptable = acceptable && QDir::isAbsolutePath(folder_->text()) && QDir(folder_->text()).exists();
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(acceptable);
}

void ApplicationChooserDialog::chooseFolder() {
    // A child of this dialog, so it goes with it; open() returns at once.
    auto* picker = new QFileDialog(this, qtext(L10n::text("Choose a directory for the favorite window")),
                                   folder_->text().isEmpty() ? QDir::homePath() : folder_->text());
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->setFileMode(QFileDialog::Directory);
    picker->setOption(QFileDialog::ShowDirsOnly);
    // Setting the text fires textChanged, which re-runs updateAcceptable for the picked folder.
    connect(picker, &QFileDialog::fileSelected, folder_, &QLineEdit::setText);
    picker->open();
}

void ApplicationChooserDialog::finish() {
    std::vector<std::string> ids;
    // Walks rows top to bottom, so ids come out in list order, not in the order they were clicked.
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row)->isSelected()) ids.push_back(list_->item(row)->data(idRole).toString().toStdString());
    // Add is disabled with nothing selected, so this only stops an accept that comes another way.
    if (ids.empty()) return;
    if (choice_ == Choice::favoriteWindow)
        emit favoriteWindowChosen(ids.front(), QDir::cleanPath(folder_->text()).toStdString());
    else
        emit applicationsChosen(ids);
    accept();
}

}  // namespace corvane
