#pragma once
// The quick window search: every window in switcher order, narrowed as the person types by
// title, application and (when asked) group name; the chosen one is shown, added to a group or
// taken out of its group. The list is taken when the panel opens and not refreshed while it is
// open: the manager checks again that a chosen window and group still exist.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "AccessibilityWindow.h"
#include "WindowSearchDisplay.h"
#include "core/WindowSearch.h"
#include "platform/Platform.h"

namespace corvane {

struct WindowSearchAction {
    enum class Kind { activate, detach, join };
    Kind kind = Kind::activate;
    Uuid groupID{};  // for join
    friend bool operator==(const WindowSearchAction&, const WindowSearchAction&) = default;
};

// One window as the search lists it, with the group it is in.
struct WindowSearchWindow {
    WindowRef window;
    std::optional<Uuid> groupID{};
};

struct WindowSearchCallbacks {
    std::function<void(const std::string& windowID, const WindowSearchAction& action)> onAction{};
    std::function<bool(const KeyPress& key)> onShortcutKey{};
    // The panel appeared or went away, by whatever path.
    std::function<void()> onVisibilityChanged{};
};

class WindowSearchController {
public:
    WindowSearchController(const Platform& platform, WindowSearchDisplay* display);
    ~WindowSearchController();

    void setCallbacks(WindowSearchCallbacks callbacks) { callbacks_ = std::move(callbacks); }

    // `windows` in switcher order; `groups` the live groups with their names, in group order.
    void show(const std::vector<WindowSearchWindow>& windows, const std::vector<std::pair<Uuid, std::string>>& groups);
    void cancel();
    bool isVisible() const { return visible_; }
    // The open panel, or a menu it opened, lies at this root point.
    bool covers(Point rootPoint) const;

    // What the person does in the panel; the display calls these.
    void setQuery(const std::string& query);
    void setIncludeGroupNames(bool include);
    void selectRow(int row);
    void moveSelection(bool forward);
    void activateSelection();
    void detachSelection();
    void joinSelection(const Uuid& groupID);

    const WindowSearchView& view() const { return view_; }

private:
    void updateResults();
    void updateActions();
    void act(const WindowSearchAction& action);
    Rect panelRect() const;
    void setVisible(bool visible);
    void redraw();

    Platform platform_;
    WindowSearchDisplay* display_;
    WindowSearchCallbacks callbacks_;
    std::vector<WindowSearchEntry> entries_;
    std::vector<WindowSearchEntry> results_;
    std::map<std::string, WindowSearchRow> rows_;  // by window id
    std::map<std::string, Uuid> memberships_;       // grouped window id -> its group
    std::vector<std::pair<Uuid, std::string>> groups_;
    WindowSearchView view_;
    bool visible_ = false;
    std::optional<Rect> panelFrame_;
};

}  // namespace corvane
