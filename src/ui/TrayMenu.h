#pragma once
// The tray icon's menu: the application entry's actions that work on this desktop, adding the
// focused window to the recent group, the Alt+Tab reminder or the shortcuts that do not work,
// and one item per live group that brings it forward.
#include <QMenu>
#include <vector>

namespace corvane {

class WindowManager;

class TrayMenu : public QMenu {
    Q_OBJECT

public:
    explicit TrayMenu(WindowManager& manager, QWidget* parent = nullptr);

signals:
    void settingsRequested();

private:
    void renderGroups();
    void renderAddToGroup();
    void renderUnavailableShortcuts();

    WindowManager& manager_;
    QAction* addToGroup_;
    QAction* undo_;
    QAction* switcherReminder_;
    QAction* shortcutsEnd_;
    std::vector<QAction*> shortcutWarnings_;
    QAction* groupsEnd_;
    std::vector<QAction*> groupActions_;
};

}  // namespace corvane
