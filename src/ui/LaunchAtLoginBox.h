#pragma once
// "Startup": the launch-at-login switch, what to do when the desktop's session settings switched
// Velmora's entry off, and why the last switch failed. Reads the entry again whenever it is shown
// and whenever Velmora becomes active, since the user may change it elsewhere meanwhile.
#include <QGroupBox>

class QCheckBox;
class QLabel;

namespace corvane {

class LaunchAtLoginController;

class LaunchAtLoginBox : public QGroupBox {
    Q_OBJECT

public:
    explicit LaunchAtLoginBox(LaunchAtLoginController& controller, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();

    LaunchAtLoginController& controller_;
    QCheckBox* toggle_;
    QLabel* approval_;
    QLabel* error_;
};

}  // namespace corvane
