#include "TrayMenu.h"

#include <QCoreApplication>

#include "UiText.h"
#include "app/WindowManager.h"

namespace corvane {

TrayMenu::TrayMenu(WindowManager& manager, QWidget* parent) : QMenu(parent) {
    setTitle(QStringLiteral("Velmora"));
    addAction(qtext(L10n::text("Refresh windows")), this, [&manager] { manager.refresh(); });
    // A tray menu is the only way back to the window once it is closed.
    addAction(qtext(L10n::text("Settings…")), this, &TrayMenu::settingsRequested);
    addSeparator();
    addAction(qtext(L10n::text("Quit Velmora")), this, [] { QCoreApplication::quit(); });
}

}  // namespace corvane
