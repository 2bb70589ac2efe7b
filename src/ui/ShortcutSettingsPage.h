#pragma once
// The Group feature's Shortcuts segment: each button starts recording one shortcut and shows the
// recording state; the manager does the recording, its checks and its messages.
#include <QWidget>
#include <vector>

#include "core/GroupShortcutAction.h"

class QPushButton;

namespace corvane {

class WindowManager;

class ShortcutSettingsPage : public QWidget {
    Q_OBJECT

public:
    explicit ShortcutSettingsPage(WindowManager& manager, QWidget* parent = nullptr);

private:
    void render();

    WindowManager& manager_;
    QPushButton* addToGroup_ = nullptr;
    std::vector<std::pair<GroupShortcutAction, QPushButton*>> actions_;
};

}  // namespace corvane
