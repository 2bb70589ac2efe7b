#pragma once
// The tray icon's menu: the application entry's actions that work on this desktop, and one item
// per live group that brings it forward.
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

    WindowManager& manager_;
    QAction* groupsStart_;
    QAction* groupsEnd_;
    std::vector<QAction*> groupActions_;
};

}  // namespace corvane
