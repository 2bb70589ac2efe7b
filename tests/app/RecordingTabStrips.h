#pragma once
// Strips that draw nothing: they keep the state a real strip shows, so tests can ask what the
// manager made of them, and they let a test act as the user clicking or dragging a strip.
#include <map>
#include <set>

#include "app/TabStripController.h"

namespace corvane::testing {

class RecordingTabStrips final : public TabStripController {
public:
    struct Strip {
        GroupRef group;
        std::vector<std::string> tabs;  // titles as last drawn
        Rect groupFrame;
        std::string selectedID;
        bool hidden = false;
        std::optional<int> desktop;
        int broughtToFront = 0;
        int shownAgain = 0;  // a hidden strip put back on the screen
    };

    void setCallbacks(TabStripCallbacks callbacks) override { callbacks_ = std::move(callbacks); }
    void show(const GroupRef& group) override {
        auto& s = strips[group->id];
        s.group = group;
        s.tabs.clear();
        for (const auto& w : group->windows) s.tabs.push_back(w->title);
        s.groupFrame = group->frame;
        s.selectedID = group->selectedID;
        if (s.hidden) ++s.shownAgain;
        s.hidden = false;
        s.desktop = group->desktop;
    }
    void redraw(const GroupRef& group) override {
        auto* existing = find(group->id);
        const bool hidden = existing && existing->hidden;
        const int shownAgain = existing ? existing->shownAgain : 0;
        show(group);
        strips[group->id].hidden = hidden;
        strips[group->id].shownAgain = shownAgain;
    }
    void updateFrame(const TabGroup& group) override {
        if (auto s = find(group.id)) s->groupFrame = group.frame;
    }
    void moveToDesktop(const TabGroup& group) override {
        if (auto s = find(group.id)) s->desktop = group.desktop;
    }
    void select(const std::string& windowID, const Uuid& groupID) override {
        if (auto s = find(groupID)) {
            s->selectedID = windowID;
            if (!s->hidden) ++s->broughtToFront;
        }
    }
    void hide(const Uuid& id) override {
        if (auto s = find(id)) s->hidden = true;
    }
    void unhide(const Uuid& id) override {
        if (auto s = find(id); s && s->hidden) {
            ++s->shownAgain;
            s->hidden = false;
        }
    }
    void bringToFront(const Uuid& id) override {
        if (auto s = find(id); s && !s->hidden) ++s->broughtToFront;
    }
    void close(const Uuid& id) override { strips.erase(id); }
    std::optional<Uuid> visibleGroupID(std::uint32_t windowNumber) const override {
        auto it = panelNumbers.find(windowNumber);
        if (it == panelNumbers.end()) return std::nullopt;
        auto strip = strips.find(it->second);
        if (strip == strips.end() || strip->second.hidden) return std::nullopt;
        return it->second;
    }
    std::optional<Rect> visibleFrame(const Uuid& id) const override {
        auto it = strips.find(id);
        if (it == strips.end() || it->second.hidden) return std::nullopt;
        return it->second.groupFrame;
    }

    // The user's acts on a strip.
    void click(const Uuid& groupID, const std::string& windowID) { callbacks_.onSelect(groupID, windowID); }
    void drag(const Uuid& groupID, Point origin) { callbacks_.onMoveGroup(groupID, origin); }
    void dropTab(const Uuid& groupID, const std::string& windowID, std::optional<std::string> beforeID = std::nullopt) {
        callbacks_.onDropWindow(groupID, windowID, beforeID);
    }
    void dragOut(const Uuid& groupID, const std::string& windowID, std::optional<Point> releasedAt) {
        callbacks_.onDetachTab(groupID, windowID, releasedAt);
    }
    void clickClose(const Uuid& groupID, const std::string& windowID) { callbacks_.onCloseTab(groupID, windowID); }
    void clickMinimize(const Uuid& groupID) { callbacks_.onMinimizeGroup(groupID); }
    void clickCloseGroup(const Uuid& groupID) { callbacks_.onCloseGroup(groupID); }
    // The layout button's drag: pressed and moved, then released at a point or cancelled with Escape.
    void beginLayoutDrag(const Uuid& groupID, Point pointer) { callbacks_.onBeginLayoutDrag(groupID, pointer); }
    void moveLayoutDrag(Point pointer) { callbacks_.onMoveLayoutDrag(pointer); }
    void endLayoutDrag(std::optional<Point> releasedAt) { callbacks_.onEndLayoutDrag(releasedAt); }

    Strip* find(const Uuid& id) {
        auto it = strips.find(id);
        return it == strips.end() ? nullptr : &it->second;
    }
    std::map<Uuid, Strip> strips;
    // Strips a test placed on the desktop as panels (SimulatedDesktop::addPanel), by panel number.
    std::map<std::uint32_t, Uuid> panelNumbers;

private:
    TabStripCallbacks callbacks_;
};

}  // namespace corvane::testing
