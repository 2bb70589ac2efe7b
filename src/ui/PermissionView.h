#pragma once
// Shown in place of the window list while there is no window manager to work with.
#include <QWidget>

namespace corvane {

class WindowManager;

class PermissionView : public QWidget {
public:
    explicit PermissionView(WindowManager& manager, QWidget* parent = nullptr);
};

}  // namespace corvane
