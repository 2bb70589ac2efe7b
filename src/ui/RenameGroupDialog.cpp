/*
 * Builds the rename dialog for one group. The field starts with the given draft; Save passes its
 * text unchanged to WindowManager::renameGroup for the stored group ID and then closes, while
 * Cancel only closes. The dialog deletes itself once closed, so callers must not use a pointer to
 * it after that.
 */
#include "RenameGroupDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "SectionHeader.h"
#include "UiText.h"
#include "app/WindowManager.h"

namespace corvane {

RenameGroupDialog::RenameGroupDialog(WindowManager& manager, Uuid groupID, const QString& draft, QWidget* parent)
    : QDialog(parent), groupID_(groupID) {
    // The dialog is deleted once it closes, whether through accept or reject.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(qtext(L10n::text("Rename group")));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(windowTitle());
    makeBold(title);
    auto* message = new QLabel(qtext(L10n::text("Leave empty to use app names automatically.")));
    makeCaption(message);
    auto* field = new QLineEdit(draft);
    field->setPlaceholderText(qtext(L10n::text("Group name")));
    field->setAccessibleName(field->placeholderText());
    auto* buttons = new QDialogButtonBox;
    auto* save = buttons->addButton(qtext(L10n::text("Save")), QDialogButtonBox::AcceptRole);
    auto* cancel = buttons->addButton(qtext(L10n::text("Cancel")), QDialogButtonBox::RejectRole);
    save->setAccessibleName(save->text());
    cancel->setAccessibleName(cancel->text());
    // Save is the default button, so Return in the field saves.
    save->setDefault(true);
    layout->addWidget(title);
    layout->addWidget(message);
    layout->addWidget(field);
    layout->addWidget(buttons);
    // The manager is captured by reference and must outlive the dialog; the field's text goes as
    // typed, empty included.
    connect(buttons, &QDialogButtonBox::accepted, this, [this, &manager, field] {
        manager.renameGroup(groupID_, field->text().toStdString());
        // Accepting after the rename closes the dialog, which then deletes itself.
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

}  // namespace corvane
