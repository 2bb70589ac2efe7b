#pragma once
// One window of another application, as the manager knows it. Records are replaced wholesale by
// each reload; group members keep theirs until reconciliation swaps in the fresh ones.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "core/Image.h"
#include "platform/WindowAccess.h"

namespace corvane {

struct AccessibilityWindow {
    std::string id;  // "<pid>-<element>": stable while the desktop returns an equal element
    WindowElement element;
    std::int32_t pid = 0;
    std::optional<std::uint32_t> windowNumber;
    std::string bundleIdentifier;
    std::string appName;
    std::string title;  // display title
    Rect frame;
    std::shared_ptr<const Image> icon;
    std::optional<std::string> iconName;  // the application's, as RunningApplication has it

    static std::string makeID(std::int32_t pid, WindowElement element) {
        return std::to_string(pid) + "-" + std::to_string(element.value);
    }
};

using WindowRef = std::shared_ptr<AccessibilityWindow>;

// A window's identity across reloads: its number when it has one, since ids are rebuilt.
inline std::string windowMembershipKey(const AccessibilityWindow& window) {
    return window.windowNumber ? std::to_string(window.pid) + "-window-" + std::to_string(*window.windowNumber) : window.id;
}

// The first of `windows` with that membership key; null when none has it.
inline WindowRef windowWithMembershipKey(const std::vector<WindowRef>& windows, const std::string& key) {
    for (const auto& w : windows)
        if (windowMembershipKey(*w) == key) return w;
    return nullptr;
}

}  // namespace corvane
