#pragma once
// The close confirmation as a window: the question, what will be closed, Cancel and "Close
// window". It never takes the focus from the application in front; while it is open it holds the
// keyboard: Escape cancels, Tab or an arrow chooses the other button, Return or Space presses the
// chosen one, Cancel at first, so Return alone cancels. A press elsewhere gives the keys back.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "app/GroupWindowCloseController.h"

class QLabel;
class QPushButton;

namespace corvane {

class GroupWindowClosePanel final : public GroupWindowCloseController {
public:
    static constexpr int width = 392;  // logical pixels

    GroupWindowClosePanel();
    ~GroupWindowClosePanel() override;

    void show(const std::string& message, const std::string& detail, std::function<void()> onConfirm) override;
    bool isVisible() const override;
    bool covers(Point rootPoint) const override;
    void letGoOfKeyboard() override;
    void cancel();
    void confirm();

    QWidget& window() { return *window_; }

private:
    void orderOut();
    void chooseButton(QPushButton* button);
    void answerKey(int key);

    std::unique_ptr<QWidget> window_;
    QLabel* messageLabel_;
    QLabel* detailLabel_;
    QPushButton* cancelButton_;
    QPushButton* confirmButton_;
    std::function<void()> onConfirm_;
    bool keyboardWanted_ = false;
};

}  // namespace corvane
