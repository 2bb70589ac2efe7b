#pragma once
// The desktop's list of all windows (in place of a window server's list): numbers, owners,
// layers, bounds and titles, and the on-screen stacking order.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Geometry.h"

namespace corvane {

struct WindowListEntry {
    std::uint32_t number = 0;
    std::int32_t pid = 0;
    int layer = 0;  // 0: a normal client window
    Rect bounds;
    std::string title;
    friend bool operator==(const WindowListEntry&, const WindowListEntry&) = default;
};

class WindowList {
public:
    virtual ~WindowList() = default;
    // Every window, on screen or not; nullopt when the list is unavailable.
    virtual std::optional<std::vector<WindowListEntry>> allWindows() = 0;
    // Viewable windows front to back, Velmora's own panels included.
    virtual std::optional<std::vector<WindowListEntry>> onScreenWindows() = 0;
};

}  // namespace corvane
