/*
 * Turns the update controller's state into text, either as a one-off message box or as a settings
 * box that follows the controller. The result text prefers an available update, then an error,
 * then "up to date". The settings box always shows the current version. When the controller is not
 * configured it shows only a caption and stops there, creating no buttons and never connecting
 * `render`. Otherwise `render` refreshes the button, the result and the release-page button on
 * each `changed` signal.
 */
#include "UpdateSettingsBox.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "SectionHeader.h"
#include "UiText.h"
#include "app/BuildConfiguration.h"
#include "app/UpdateController.h"

namespace corvane {

namespace {

// Dereferences the available update, so it may be called only while one exists; both callers show
// the release page only then.
QUrl releasePage(const UpdateController& updates) {
    return QUrl(qtext(updates.availableUpdate()->releasePage));
}

}  // namespace

QString updateCheckResultText(const UpdateController& updates) {
    if (const auto& found = updates.availableUpdate())
        return qtext(L10n::text("A new version of Velmora is available: %@", found->version));
    if (const auto& error = updates.errorMessage()) return qtext(*error);
    return qtext(L10n::text("Velmora is up to date."));
}

void showUpdateCheckResult(const UpdateController& updates, const UrlOpener& open) {
    // The icon depends only on whether there is an error, while the text puts an available update
    // first.
    auto* message = new QMessageBox(updates.errorMessage() ? QMessageBox::Warning : QMessageBox::Information,
                                    QStringLiteral("Velmora"), updateCheckResultText(updates));
    // The box is shown without `exec`, so it deletes itself when closed.
    message->setAttribute(Qt::WA_DeleteOnClose);
    message->addButton(qtext(L10n::text("OK")), QMessageBox::AcceptRole);
    if (updates.availableUpdate()) {
        auto* page = message->addButton(qtext(L10n::text("Open release page")), QMessageBox::ActionRole);
        page->setAccessibleName(page->text());
        // The page's URL is read once, when the box is built, and the box is the connection's
        // context, so the connection ends with the box.
        QObject::connect(page, &QPushButton::clicked, message, [open, url = releasePage(updates)] { open(url); });
    }
    message->show();
}

UpdateSettingsBox::UpdateSettingsBox(UpdateController& updates, UrlOpener open, QWidget* parent)
    : QGroupBox(qtext(L10n::text("Software updates")), parent), updates_(updates) {
    setAccessibleName(title());
    auto* layout = new QVBoxLayout(this);
    auto* version = new QLabel(qtext(UpdateController::currentVersionText(BuildConfiguration::version(),
                                                                          BuildConfiguration::buildNumber())));
    version->setAccessibleName(version->text());
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(version);
    if (!updates_.isConfigured()) {
        auto* unavailable = new QLabel(qtext(L10n::text("Updates are unavailable in this development build.")));
        makeCaption(unavailable);
        unavailable->setAccessibleName(unavailable->text());
        layout->addWidget(unavailable);
        // Returning here leaves `check_`, `result_` and `releasePage_` unset, and `render` is
        // never connected, so nothing reads them.
        return;
    }
    check_ = new QPushButton(qtext(L10n::text("Check for Updates…")));
    check_->setAccessibleName(check_->text());
    // The check's outcome comes back through `changed`, which re-renders the box.
    connect(check_, &QPushButton::clicked, &updates_, &UpdateController::checkForUpdates);
    layout->addWidget(check_, 0, Qt::AlignLeft);
    auto* schedule = new QLabel(qtext(L10n::text("Velmora checks for updates automatically once a day.")));
    makeCaption(schedule);
    schedule->setAccessibleName(schedule->text());
    layout->addWidget(schedule);
    result_ = new QLabel;
    result_->setWordWrap(true);
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(result_);
    releasePage_ = new QPushButton(qtext(L10n::text("Open release page")));
    releasePage_->setAccessibleName(releasePage_->text());
    // The URL is read at click time, and the button can be clicked only while `render` keeps it
    // visible, which it does only while an update is available.
    connect(releasePage_, &QPushButton::clicked, this, [this, open = std::move(open)] { open(releasePage(updates_)); });
    layout->addWidget(releasePage_, 0, Qt::AlignLeft);
    connect(&updates_, &UpdateController::changed, this, &UpdateSettingsBox::render);
    render();
}

void UpdateSettingsBox::render() {
    check_->setEnabled(updates_.canCheckForUpdates());
    // Before the first check the result line is empty and hidden.
    result_->setText(updates_.hasChecked() ? updateCheckResultText(updates_) : QString());
    result_->setAccessibleName(result_->text());
    result_->setVisible(updates_.hasChecked());
    releasePage_->setVisible(updates_.availableUpdate().has_value());
}

}  // namespace corvane
