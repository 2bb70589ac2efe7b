#pragma once
// The question asked before Velmora closes other applications' windows: a small floating panel
// that leaves the focus with the application in front. The UI draws it; the manager only asks.
#include <functional>
#include <string>

#include "core/Geometry.h"

namespace corvane {

class GroupWindowCloseController {
public:
    virtual ~GroupWindowCloseController() = default;
    // Shows the question. `onConfirm` runs once when the user confirms, never after a cancel;
    // while a question is shown, another is not asked.
    virtual void show(const std::string& message, const std::string& detail, std::function<void()> onConfirm) = 0;
    virtual bool isVisible() const = 0;
    // Whether the shown question covers this point of the root window.
    virtual bool covers(Point rootPoint) const = 0;
    // The person pressed elsewhere: the keys go back to where they now work, the question stays.
    virtual void letGoOfKeyboard() = 0;
};

}  // namespace corvane
