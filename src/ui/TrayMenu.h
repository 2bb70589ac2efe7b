#pragma once
// The tray icon's menu: the application entry's actions that work on this desktop.
#include <QMenu>

namespace corvane {

class WindowManager;

class TrayMenu : public QMenu {
    Q_OBJECT

public:
    explicit TrayMenu(WindowManager& manager, QWidget* parent = nullptr);

signals:
    void settingsRequested();
};

}  // namespace corvane
