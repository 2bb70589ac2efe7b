#pragma once
// What Velmora's own top-level windows tell the window manager and other Velmora processes,
// asked of the backend by the widgets that own them. Windows go by the window system's numbers.
#include <cstdint>
#include <optional>

namespace corvane {

class OwnWindows {
public:
    virtual ~OwnWindows() = default;
    // No Velmora process ever offers the window for grouping.
    virtual void markAsOwn(std::uint32_t window) = 0;
    // Out of taskbars and pagers. `managed`: the window manager has the window already, and takes
    // the change only when asked.
    virtual void keepOutOfTaskbars(std::uint32_t window, bool managed) = 0;
    // On virtual desktop `desktop` (-1: every desktop), so the window manager shows it there only.
    virtual void keepOnDesktop(std::uint32_t window, int desktop, bool managed) = 0;
    // Onto the virtual desktop the person is on, with the focus.
    virtual void presentOnCurrentDesktop(std::uint32_t window) = 0;
};

}  // namespace corvane
