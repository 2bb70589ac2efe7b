#pragma once
// One row of the window list: icon, title, application or group caption, and a tick, a ring or
// a lock. Clicking runs the row's action; the settings window decides what it does.
#include <QAbstractButton>
#include <optional>

#include "app/AccessibilityWindow.h"

class QLabel;

namespace corvane {

class ExpandableWindowTitle;

class WindowRow : public QAbstractButton {
    Q_OBJECT

public:
    explicit WindowRow(QWidget* parent = nullptr);

    // `groupName`: the name of the window's group, if it has one. A `locked` row (its window is in
    // a group that cannot be changed here) shows a lock instead of a tick and cannot be clicked.
    void setWindow(const WindowRef& window, bool selected, const std::optional<QString>& groupName, bool locked);
    const WindowRef& window() const { return window_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showMark();

    bool locked_ = false;

    WindowRef window_;
    std::shared_ptr<const Image> shownIcon_;
    std::optional<std::string> shownIconName_;
    QLabel* icon_;
    ExpandableWindowTitle* title_;
    QLabel* caption_;
    QLabel* mark_;
};

}  // namespace corvane
