#pragma once
// The badge as a window: a handle dragged like a tab (onto a strip to join its group, onto
// another window's title bar to group with it) and the layout button, in one small panel above
// the focused ungrouped window. Shown, it is drawn and takes the pointer; otherwise it is unmapped.
#include <QWidget>
#include <memory>
#include <string>

#include "app/WindowBadgeDisplay.h"

namespace corvane {

class WindowBadgeHandle;
class WindowLayoutDragButton;

class WindowBadgePanel final : public WindowBadgeDisplay {
public:
    WindowBadgePanel();
    ~WindowBadgePanel() override;

    void setActions(WindowBadgeActions actions) override;
    void open(const Rect& frame, const std::string& windowID) override;
    void setFrame(const Rect& frame) override;
    void setShown(bool shown) override;
    void close() override;

    // The panel's window, reused for every badge.
    QWidget& window() { return *window_; }

private:
    void layOut();

    WindowBadgeActions actions_;
    std::string windowID_;
    std::unique_ptr<QWidget> window_;
    WindowBadgeHandle* handle_;
    WindowLayoutDragButton* layoutButton_;
};

}  // namespace corvane
