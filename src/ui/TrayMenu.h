#pragma once
// The tray icon's menu: the application entry's actions that work on this desktop, adding the
// focused window to the recent group, the Alt+Tab reminder or the shortcuts that do not work,
// one item per live group that brings it forward, the favourite windows of the switcher, the
// update check (in builds configured for updates) and the feedback mail.
#include <QMenu>
#include <vector>

namespace corvane {

class UpdateController;
class WindowManager;

class TrayMenu : public QMenu {
    Q_OBJECT

public:
    TrayMenu(WindowManager& manager, UpdateController& updates, QWidget* parent = nullptr);

signals:
    void settingsRequested();

private:
    void renderGroups();
    void renderAddToGroup();
    void renderUnavailableShortcuts();
    void renderFavoriteWindows();
    // An application to open it with, then the folder.
    void chooseFavoriteWindow();

    WindowManager& manager_;
    QAction* addToGroup_;
    QAction* undo_;
    QAction* switcherReminder_;
    QAction* shortcutsEnd_;
    std::vector<QAction*> shortcutWarnings_;
    QAction* groupsEnd_;
    std::vector<QAction*> groupActions_;
    QMenu* removeFavorite_;
    bool updateCheckRequested_ = false;  // its result is shown when it finishes
};

}  // namespace corvane
