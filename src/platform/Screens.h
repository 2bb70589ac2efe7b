#pragma once
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/Geometry.h"

namespace corvane {

struct Screen {
    std::string name;
    Rect frame;
    Rect visibleFrame;  // minus docks and panels on it
    friend bool operator==(const Screen&, const Screen&) = default;
};

class Screens {
public:
    virtual ~Screens() = default;
    virtual std::vector<Screen> screens() = 0;  // primary first
};

// The first of `screens` whose frame holds `point`; none off every screen.
inline std::optional<Screen> screenContaining(const std::vector<Screen>& screens, Point point) {
    auto it = std::find_if(screens.begin(), screens.end(), [&](const Screen& s) { return s.frame.contains(point); });
    return it == screens.end() ? std::nullopt : std::optional(*it);
}

}  // namespace corvane
