#pragma once
// The quick window search panel as the UI draws it. The controller decides what it lists and
// where; the display draws that and reports what the person types and clicks. The panel holds
// the keyboard itself while shown, so typed text comes through the input method like anywhere
// else, and lets go of it when hidden. Frames are X root pixels.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "core/Image.h"
#include "core/Uuid.h"
#include "platform/Input.h"

namespace corvane {

struct WindowSearchRow {
    std::string id;      // the window's
    std::string title;
    std::string detail;  // the application and group names there are, joined by " · "
    std::shared_ptr<const Image> icon{};
    std::optional<std::string> iconName{};
};

// Everything the panel shows.
struct WindowSearchView {
    std::string query;
    bool includeGroupNames = false;
    std::string placeholder;
    std::string count;
    std::vector<WindowSearchRow> rows;
    std::optional<int> selectedRow;
    bool canShow = false;
    bool canDetach = false;
    std::vector<std::pair<Uuid, std::string>> joinGroups;  // the groups the selected window may join
};

struct WindowSearchDisplayActions {
    std::function<void(const std::string& query)> onQueryEdited{};
    std::function<void(bool includeGroupNames)> onScopeChanged{};
    std::function<void(int row)> onRowSelected{};
    // Up or Down in the field.
    std::function<void(bool forward)> onMove{};
    // Return, Enter, a double click, or "Show".
    std::function<void()> onActivate{};
    std::function<void()> onDetach{};
    std::function<void(const Uuid& groupID)> onJoin{};
    // Escape, or the panel lost the keyboard.
    std::function<void()> onCancel{};
    // A key held with Ctrl, Alt or Super: true when a shortcut took it.
    std::function<bool(const KeyPress& key)> onShortcutKey{};
};

class WindowSearchDisplay {
public:
    virtual ~WindowSearchDisplay() = default;
    virtual void setActions(WindowSearchDisplayActions actions) = 0;
    // Root pixels to one of the panel's points on the screen holding `rootPoint`.
    virtual double rootPixelsPerPoint(Point rootPoint) const = 0;
    // Shows the panel at `frame` in front, holding the keyboard, with the field ready for typing.
    virtual void show(const WindowSearchView& view, const Rect& frame) = 0;
    virtual void update(const WindowSearchView& view) = 0;
    // A menu the panel opened lies at this root point.
    virtual bool hasMenuAt(Point rootPoint) const = 0;
    // Lets go of the keyboard and hides the panel.
    virtual void hide() = 0;
};

}  // namespace corvane
