#pragma once
// A live tab group: members share `frame`; `selectedID` is the member in front.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "AccessibilityWindow.h"
#include "core/AutomaticGroupMembership.h"
#include "core/AutomaticGroupRule.h"
#include "core/Geometry.h"
#include "core/Uuid.h"

namespace corvane {

class TabGroup {
public:
    TabGroup(Uuid id, std::string name, std::vector<WindowRef> windows, Rect frame,
                  std::optional<std::string> selectedID = std::nullopt)
        : id(id), fallbackName(std::move(name)), windows(std::move(windows)), frame(frame) {
        this->selectedID = selectedID ? *selectedID : (this->windows.empty() ? std::string() : this->windows.front()->id);
    }

    const Uuid id;
    const std::string fallbackName;
    std::optional<std::string> customName;
    std::vector<WindowRef> windows;  // tab order; empty only for placeholders of saved groups
    Rect frame;
    std::string selectedID;
    bool isZoomed = false;
    // The virtual desktop the group lives on (GroupDesktopPolicy::allDesktops: every one), none
    // before the first look; the desktop each member was on at the last look, and the member in
    // front then (the window manager may focus another member before the look that sees a move).
    std::optional<int> desktop;
    std::unordered_map<std::string, int> memberDesktops;
    std::string desktopFrontID;
    // The front member when the others followed it to a desktop out of sight, where each arrival
    // was stacked above it; empty otherwise.
    std::string buriedFrontID;
    AutomaticGroupMembership automaticMembership;
    AutomaticGroupRule automaticRule;
    // Members Velmora asked to close. An application may still keep its window (a save question
    // answered with Cancel), so a member leaves only once its window is gone, and then the user's
    // close counts: the group does not wait for it to come back.
    std::set<std::string> closeRequestedIDs;
    bool closeAllRequested = false;
};

using GroupRef = std::shared_ptr<TabGroup>;

// The window of `windows` with `id`, or null.
inline WindowRef windowWithID(const std::vector<WindowRef>& windows, const std::string& id) {
    for (const auto& w : windows)
        if (w->id == id) return w;
    return nullptr;
}

inline std::vector<std::string> memberIDs(const TabGroup& group) {
    std::vector<std::string> ids;
    ids.reserve(group.windows.size());
    for (const auto& w : group.windows) ids.push_back(w->id);
    return ids;
}

}  // namespace corvane
