#pragma once
// The switcher on the desktop: a frameless panel above every window, placed by Velmora itself
// (the window manager does not manage it), that never takes the focus. A new panel for every
// opening; the manager's controller tells it what to show.
#include <memory>

#include "app/WindowPreviewDisplay.h"

class QObject;
class QWidget;

namespace corvane {

class WindowPreviewView;

class WindowPreviewPanel final : public WindowPreviewDisplay {
public:
    WindowPreviewPanel();
    ~WindowPreviewPanel() override;

    void setActions(WindowPreviewDisplayActions actions) override;
    double rootPixelsPerPoint(Point rootPoint) const override;
    void show(const WindowPreviewModel& model, const Rect& frame) override;
    void update(const WindowPreviewModel& model) override;
    void setFrame(const Rect& frame) override;
    bool hasMenuAt(Point rootPoint) const override;
    void typeInSearchField(const KeyPress& key) override;
    void hide() override;

    // The panel while shown.
    QWidget* window() const;
    WindowPreviewView* view() const { return view_; }

private:
    WindowPreviewDisplayActions actions_;
    // Lives as long as this panel: a closed window's late "shown" call checks it first.
    std::unique_ptr<QObject> lifetime_;
    std::unique_ptr<QWidget> window_;
    WindowPreviewView* view_ = nullptr;
};

}  // namespace corvane
