#include "TrayMenu.h"

#include <QCoreApplication>

#include "UiText.h"
#include "app/WindowManager.h"

namespace corvane {

TrayMenu::TrayMenu(WindowManager& manager, QWidget* parent) : QMenu(parent), manager_(manager) {
    setTitle(QStringLiteral("Velmora"));
    addAction(qtext(L10n::text("Refresh windows")), this, [&manager] { manager.refresh(); });
    // A tray menu is the only way back to the window once it is closed.
    addAction(qtext(L10n::text("Settings…")), this, &TrayMenu::settingsRequested);
    addSeparator();
    addToGroup_ = addAction(QString(), this, [&manager] { manager.addFocusedWindowToRecentGroup(); });
    addSeparator();
    addAction(qtext(L10n::text("⌥ + Tab to preview windows")))->setEnabled(false);
    groupsEnd_ = addSeparator();
    addAction(qtext(L10n::text("Quit Velmora")), this, [] { QCoreApplication::quit(); });
    renderGroups();
    renderAddToGroup();
    connect(&manager, &WindowManager::groupsChanged, this, &TrayMenu::renderGroups);
    connect(&manager, &WindowManager::shortcutsChanged, this, &TrayMenu::renderAddToGroup);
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

}  // namespace corvane
