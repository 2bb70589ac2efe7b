#pragma once
// Recognising windows again after the window list was rebuilt: ids change when an application
// is relaunched, so a chosen window is found again by application, title and nearest frame.
#include <set>
#include <string>
#include <vector>

#include "Geometry.h"

namespace corvane {

struct WindowIdentitySnapshot {
    std::string id;
    std::string bundleIdentifier;
    std::string title;  // the display title
    Rect frame;
    friend bool operator==(const WindowIdentitySnapshot&, const WindowIdentitySnapshot&) = default;
};

namespace WindowIdentityMatcher {

// The ids among `current` of the windows chosen in `selected`. Each selected window takes the
// nearest remaining window with its bundle identifier and title, so two selected windows never
// map to one current window; a window whose title changed is dropped.
std::set<std::string> remapIDs(const std::vector<WindowIdentitySnapshot>& selected,
                               const std::vector<WindowIdentitySnapshot>& current);

}  // namespace WindowIdentityMatcher

}  // namespace corvane
