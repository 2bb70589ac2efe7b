#pragma once
// The switcher panel as the UI draws it. The controller decides what it shows and where; the
// display draws the model and reports the pointer's acts. Frames are X root pixels.
#include <functional>
#include <string>

#include "WindowPreviewControlAction.h"
#include "core/Geometry.h"
#include "core/WindowPreviewModel.h"
#include "platform/Input.h"

namespace corvane {

struct WindowPreviewDisplayActions {
    // A click on card `index` of the model's items.
    std::function<void(int index)> onCardClicked;
    // A click on tile `index` of the model's applications.
    std::function<void(int index)> onApplicationClicked{};
    std::function<void(const std::string& windowID, WindowPreviewControlAction action)> onControl;
    // The search field's text changed.
    std::function<void(const std::string& query)> onQueryEdited;
    // The panel is on the screen: slower work waits for this.
    std::function<void()> onShown;
};

class WindowPreviewDisplay {
public:
    virtual ~WindowPreviewDisplay() = default;
    virtual void setActions(WindowPreviewDisplayActions actions) = 0;
    // Root pixels to one of the model's points on the screen holding `rootPoint`.
    virtual double rootPixelsPerPoint(Point rootPoint) const = 0;
    // A new panel at `frame` showing the model, in front, without taking the focus.
    virtual void show(const WindowPreviewModel& model, const Rect& frame) = 0;
    // The model changed.
    virtual void update(const WindowPreviewModel& model) = 0;
    virtual void setFrame(const Rect& frame) = 0;
    // A menu the panel opened lies at this root point: a click there is on the panel, wherever
    // the menu reaches.
    virtual bool hasMenuAt(Point rootPoint) const = 0;
    // A key for the search field, which never has the X focus: Velmora holds the keyboard.
    virtual void typeInSearchField(const KeyPress& key) = 0;
    virtual void hide() = 0;
};

}  // namespace corvane
