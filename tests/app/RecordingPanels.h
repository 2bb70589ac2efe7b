#pragma once
// Panels that draw nothing: the badge, the drop and layout outlines and the close confirmation
// keep what a real panel would show, and let a test act as the user on them.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/FloatingPanels.h"
#include "app/GroupWindowCloseController.h"
#include "app/RegionOutline.h"
#include "app/WindowBadgeDisplay.h"

namespace corvane::testing {

class RecordingBadge final : public WindowBadgeDisplay {
public:
    void setActions(WindowBadgeActions actions) override { actions_ = std::move(actions); }
    void open(const Rect& f, const std::string& id) override {
        frame = f;
        windowID = id;
        shown = false;
        ++opened;
    }
    void setFrame(const Rect& f) override { frame = f; }
    void setShown(bool s) override { shown = s; }
    void close() override {
        frame.reset();
        shown = false;
    }

    // The user drags the handle along `path` and lets go at its last point; `outside` tells
    // whether that is outside Velmora's windows.
    void dragHandle(const std::vector<Point>& path, bool outside = true) {
        actions_.groupDrag.onBegin(path.front());
        for (std::size_t i = 1; i < path.size(); ++i) actions_.groupDrag.onMove(path[i]);
        actions_.groupDrag.onEnd(outside ? std::optional(path.back()) : std::nullopt);
    }
    const WindowBadgeActions& actions() const { return actions_; }

    std::optional<Rect> frame;  // while a badge exists
    std::string windowID;
    bool shown = false;
    int opened = 0;

private:
    WindowBadgeActions actions_;
};

class RecordingOutline final : public RegionOutline {
public:
    struct Shown {
        Rect frame;
        std::string title;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    void show(const Rect& frame, const std::string& title) override {
        current = Shown{frame, title};
        history.push_back(*current);
    }
    void hide() override { current.reset(); }

    std::optional<Shown> current;
    std::vector<Shown> history;
};

class RecordingCloseConfirmation final : public GroupWindowCloseController {
public:
    void show(const std::string& m, const std::string& d, std::function<void()> onConfirm) override {
        if (onConfirm_) return;
        message = m;
        detail = d;
        onConfirm_ = std::move(onConfirm);
        ++asked;
    }
    bool isVisible() const override { return static_cast<bool>(onConfirm_); }
    bool covers(Point p) const override { return isVisible() && frame.contains(p); }
    void letGoOfKeyboard() override { ++keyboardLetGo; }

    // The user's answers: a click on "Close window", or Cancel (the Return and Escape keys).
    void confirm() {
        auto action = std::exchange(onConfirm_, nullptr);
        if (action) action();
    }
    void cancel() { onConfirm_ = nullptr; }

    std::string message, detail;
    int asked = 0;
    int keyboardLetGo = 0;
    Rect frame{440, 320, 392, 156};

private:
    std::function<void()> onConfirm_;
};

struct RecordingPanels {
    RecordingBadge badge;
    RecordingOutline dropFeedback;
    RecordingOutline layoutPreview;
    RecordingCloseConfirmation closeConfirmation;

    FloatingPanels floating() {
        return {&badge, &dropFeedback, &layoutPreview, &closeConfirmation, [this](Point) { return rootPixelsPerPoint; }};
    }
    double rootPixelsPerPoint = 1;  // the screen's scale
};

}  // namespace corvane::testing
