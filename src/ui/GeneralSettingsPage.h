#pragma once
// The General feature: the shell's own boxes (updates, startup, feedback), window closing, what
// the desktop offers Velmora, and the window order with the application priority list.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace corvane {

class LaunchAtLoginController;
class UpdateController;
class WindowManager;

// The application's own services the page shows; absent ones leave their box out.
struct ShellServices {
    UpdateController* updates = nullptr;
    LaunchAtLoginController* launchAtLogin = nullptr;
};

class GeneralSettingsPage : public QWidget {
    Q_OBJECT

public:
    GeneralSettingsPage(WindowManager& manager, ShellServices services, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeWindowClosing();
    QWidget* makeDesktopSupport();
    QWidget* makeWindowOrder();
    void renderDesktopSupport();
    void renderWindowOrder();
    void movePriority(int from, int to);

    WindowManager& manager_;
    QCheckBox* confirmClose_ = nullptr;

    QLabel* windowManagerState_ = nullptr;
    QLabel* windowManagerFound_ = nullptr;
    QLabel* missingRequests_ = nullptr;
    QLabel* windowImagesState_ = nullptr;

    QComboBox* order_ = nullptr;
    QLabel* orderExplanation_ = nullptr;
    QGroupBox* priorityBox_ = nullptr;
    QLabel* noPriorities_ = nullptr;
    class PriorityList;
    PriorityList* priorities_ = nullptr;
    QPushButton* moveUp_ = nullptr;
    QPushButton* moveDown_ = nullptr;
};

}  // namespace corvane
