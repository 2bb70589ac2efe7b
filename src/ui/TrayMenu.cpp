/*
 * Builds the tray menu once, with fixed actions and separators that serve as anchors for the parts
 * that change. The parts that change are the shortcut warnings, the group items and the favourites
 * submenu. Each has a render method that removes the actions it made and inserts fresh ones from
 * the manager's current state, and each runs once at construction and again on the manager's
 * matching signal. The update check items exist only when the controller is configured, and the
 * menu shows a result dialog only for a check it started itself.
 */
#include "TrayMenu.h"

#include <QCoreApplication>
#include <algorithm>
#include <utility>

#include "ApplicationChooserDialog.h"
#include "FeedbackBox.h"
#include "UiText.h"
#include "UpdateSettingsBox.h"
#include "app/UpdateController.h"
#include "app/WindowManager.h"

namespace corvane {

TrayMenu::TrayMenu(WindowManager& manager, UpdateController& updates, QWidget* parent) : QMenu(parent), manager_(manager) {
    setTitle(QStringLiteral("Velmora"));
    addAction(qtext(L10n::text("Refresh windows")), this, [&manager] { manager.refresh(); });
    addAction(qtext(L10n::text("Quick window search")), this, [&manager] { manager.toggleWindowSearch(); });
    // A tray menu is the only way back to the window once it is closed.
    addAction(qtext(L10n::text("Settings…")), this, &TrayMenu::settingsRequested);
    undo_ = addAction(qtext(L10n::text("Undo grouping")), &manager, &WindowManager::undoGrouping);
    addSeparator();
    // Its text is filled by `renderAddToGroup`, which names the shortcut currently set.
    addToGroup_ = addAction(QString(), this, [&manager] { manager.addFocusedWindowToRecentGroup(); });
    addSeparator();
    // Disabled, so it only informs; `renderUnavailableShortcuts` sets its text and hides it while
    // Alt+Tab is taken.
    switcherReminder_ = addAction(QString());
    switcherReminder_->setEnabled(false);
    // Shortcut warnings are inserted before this separator and group items before the next, so
    // both lists keep their place between the fixed actions.
    shortcutsEnd_ = addSeparator();
    groupsEnd_ = addSeparator();
    addAction(qtext(L10n::text("Add favorite window…")), this, &TrayMenu::chooseFavoriteWindow);
    removeFavorite_ = addMenu(qtext(L10n::text("Remove favorite window")));
    addSeparator();
    if (updates.isConfigured()) {
        auto* check = addAction(qtext(L10n::text("Check for Updates…")), this, [this, &updates] {
            // The flag marks this check as the menu's, so a check finishing that the menu did not
            // start opens no dialog here.
            updateCheckRequested_ = true;
            updates.checkForUpdates();
        });
        auto renderCheck = [check, &updates] { check->setEnabled(updates.canCheckForUpdates()); };
        connect(&updates, &UpdateController::changed, this, renderCheck);
        renderCheck();
        connect(&updates, &UpdateController::checkFinished, this, [this, &updates] {
            // `std::exchange` reads and clears the flag in one step, so each requested check shows
            // one dialog.
            if (!std::exchange(updateCheckRequested_, false)) return;
            showUpdateCheckResult(updates, openWithDesktop);
        });
    }
    addAction(qtext(L10n::text("Send feedback")), this, [] { sendFeedback(openWithDesktop, nullptr); });
    addAction(qtext(L10n::text("Quit Velmora")), this, [] { QCoreApplication::quit(); });
    renderGroups();
    renderAddToGroup();
    connect(&manager, &WindowManager::groupsChanged, this, &TrayMenu::renderGroups);
    connect(&manager, &WindowManager::previewApplicationsChanged, this, &TrayMenu::renderFavoriteWindows);
    renderFavoriteWindows();
    connect(&manager, &WindowManager::shortcutsChanged, this, &TrayMenu::renderAddToGroup);
    auto renderUndo = [this] { undo_->setEnabled(manager_.groupingUndoCount() > 0); };
    connect(&manager, &WindowManager::groupingUndoCountChanged, this, renderUndo);
    renderUndo();
    // Whatever the status line said since, a shortcut that does not work is said here until it does.
    connect(&manager, &WindowManager::shortcutsChanged, this, &TrayMenu::renderUnavailableShortcuts);
    // Before the menu opens, the manager is asked to grab missing shortcuts again; any change
    // comes back through `shortcutsChanged` and re-renders the warnings.
    connect(this, &QMenu::aboutToShow, &manager, &WindowManager::grabShortcutsAgainIfMissing);
    renderUnavailableShortcuts();
}

void TrayMenu::renderUnavailableShortcuts() {
    for (auto* action : shortcutWarnings_) {
        removeAction(action);
        // `deleteLater` defers the deletion until control returns to the event loop.
        action->deleteLater();
    }
    shortcutWarnings_.clear();
    const auto& lines = manager_.unavailableShortcuts();
    const std::string switcherTaken = L10n::text("Alt+Tab is used by another program, so the window switcher cannot open.");
    // The match is on the exact translated text, so this line must stay identical to the one the
    // manager reports.
    const bool switcherWorks = std::find(lines.begin(), lines.end(), switcherTaken) == lines.end();
    switcherReminder_->setText(qtext(L10n::text("⌥ + Tab to preview windows")));
    switcherReminder_->setVisible(switcherWorks);
    for (const auto& line : lines) {
        auto* action = new QAction(QStringLiteral("⚠ ") + qtext(line), this);
        action->setEnabled(false);
        // Each warning is inserted right before the anchor, so the warnings keep the manager's
        // order.
        insertAction(shortcutsEnd_, action);
        shortcutWarnings_.push_back(action);
    }
}

void TrayMenu::renderAddToGroup() {
    addToGroup_->setText(
        qtext(L10n::text("Add focused window to recent group (%@)", manager_.addToGroupShortcut().displayName())));
}

void TrayMenu::renderGroups() {
    for (auto* action : groupActions_) {
        removeAction(action);
        action->deleteLater();
    }
    groupActions_.clear();
    for (const auto& group : manager_.groups()) {
        auto* action = new QAction(qtext(WindowManager::groupName(*group)), this);
        connect(action, &QAction::triggered, this,
                [this, id = group->id] {
                    for (const auto& g : manager_.groups())
                        if (g->id == id) return manager_.activate(g->id, g->selectedID, false);
                });
        insertAction(groupsEnd_, action);
        groupActions_.push_back(action);
    }
}

void TrayMenu::renderFavoriteWindows() {
    removeFavorite_->clear();
    for (const auto& favorite : manager_.favoriteWindows().items)
        removeFavorite_->addAction(qtext(manager_.previewApplicationName(favorite.applicationID) + " — " + favorite.directoryPath),
                                   this, [this, id = favorite.id()] { manager_.removeFavoriteWindow(id); });
    // With no favourites the submenu's entry is hidden rather than shown empty.
    removeFavorite_->menuAction()->setVisible(!manager_.favoriteWindows().items.empty());
}

void TrayMenu::chooseFavoriteWindow() {
    // Its own window, not the menu's: the menu is gone by the time it is answered.
    auto* dialog = new ApplicationChooserDialog(manager_.installedApplications(), ApplicationChooserDialog::Choice::favoriteWindow,
                                                std::nullopt);
    // The dialog hands back the chosen application id and folder, which go straight to the
    // manager.
    connect(dialog, &ApplicationChooserDialog::favoriteWindowChosen, &manager_,
            [&manager = manager_](const std::string& id, const std::string& folder) { manager.addFavoriteWindow(id, folder); });
    dialog->show();
    dialog->raise();
    // Raising and activating bring the dialog in front of other windows, because it has no parent.
    dialog->activateWindow();
}

}  // namespace corvane
